#pragma once

namespace cs {

/// The whole program: reads the options, opens the window, runs the frame loop. Returns the exit code.
int GameMain(int argc, char** argv);

}  // namespace cs
