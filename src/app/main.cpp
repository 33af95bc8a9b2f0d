/*
 * Hands the process arguments to GameMain and returns its exit code.
 */
#include "app/game_main.h"

int main(int argc, char** argv) {
  return cs::GameMain(argc, argv);
}
