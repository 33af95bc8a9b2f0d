/*
 * Runs the GoogleTest suite with the log guard installed before the first test.
 */
#include "support/log_guard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  cs::test::InstallLogGuard();
  return RUN_ALL_TESTS();
}
