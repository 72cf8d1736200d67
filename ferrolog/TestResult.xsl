<?xml version="1.0"?>
<!-- Shows a test-run XML log as a page: the run's facts, one row per case,
     and the summary with its failed and orphaned cases. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:template match="/Tests">
    <html>
      <head><title>Test results</title></head>
      <body>
        <xsl:apply-templates select="Test"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="Test">
    <h2>Test: <xsl:value-of select="Name[1]"/></h2>
    <table border="1">
      <tr><td>Product</td><td><xsl:value-of select="Product[last()]"/></td></tr>
      <tr><td>Version</td><td><xsl:value-of select="Version[last()]"/></td></tr>
      <tr><td>Date</td><td><xsl:value-of select="DateTime[1]/Display"/></td></tr>
      <tr><td>User</td><td><xsl:value-of select="UserName[1]"/></td></tr>
      <tr><td>Resolution</td><td><xsl:value-of select="Resolution[1]"/></td></tr>
      <tr><td>Platform</td><td><xsl:value-of select="Platform[1]"/> <xsl:value-of select="OSVersion[1]"/></td></tr>
      <tr><td>Log</td><td><xsl:value-of select="LogName[1]"/></td></tr>
    </table>
    <h3>Cases</h3>
    <table border="1">
      <tr><th>ID</th><th>Name</th><th>Status</th><th>Seconds</th><th>Messages</th></tr>
      <xsl:apply-templates select=".//TestCase"/>
    </table>
    <xsl:apply-templates select="Summary"/>
  </xsl:template>

  <xsl:template match="TestCase">
    <tr>
      <td><xsl:value-of select="@ID"/></td>
      <td><xsl:value-of select="Name"/></td>
      <td>
        <xsl:if test="Status != 'Pass'"><xsl:attribute name="style">color:red</xsl:attribute></xsl:if>
        <xsl:value-of select="Status"/>
      </td>
      <td><xsl:value-of select="Elapsed"/></td>
      <td><pre><xsl:value-of select="Messages/text()"/></pre></td>
    </tr>
  </xsl:template>

  <xsl:template match="Summary">
    <h3>Summary</h3>
    <p>Expected: <xsl:value-of select="Expected"/>, run: <xsl:value-of select="Run"/>,
       passed: <xsl:value-of select="Passed"/></p>
    <xsl:if test="FailedTests">
      <p>Failed: <xsl:for-each select="FailedTests/Failed"><xsl:value-of select="."/><xsl:text> </xsl:text></xsl:for-each></p>
    </xsl:if>
    <xsl:if test="OrphanedTests">
      <p>Orphaned: <xsl:for-each select="OrphanedTests/Orphaned"><xsl:value-of select="."/><xsl:text> </xsl:text></xsl:for-each></p>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
