/*
 * Compares the symbols each built plug-in exports with the contract's names as sets, so missing
 * and surplus exports both fail.
 */
#include <gtest/gtest.h>

#include "plugins/framework/tests/plugin_test_support.h"

TEST(PluginExports, EveryPluginExportsExactlyTheContract) {
  for (const char* plugin : {"libfenu_asfavi.so", "libfenu_krel.so", "libfenu_qelt.so", "libfenu_ulko.so"}) {
    EXPECT_EQ(plugin_test::ExportedNames(std::string(TARNVIEW_BIN_DIR) + "/" + plugin),
              plugin_test::ContractNames())
        << plugin;
  }
}
