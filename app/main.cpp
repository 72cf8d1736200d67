/*
 * Starts Qt first, so the program object copies the arguments Qt left over, then runs.
 */
#include <QApplication>
#include <string>
#include <vector>

#include "app/shell/quillon_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CQuillonApp program(std::vector<std::string>(argv, argv + argc));
  return program.Run();
}
