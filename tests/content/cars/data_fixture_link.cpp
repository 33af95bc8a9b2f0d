// The data fixture is compiled into the core tests only; the assembled-car tests stand on it too.
#include "data/data_fixture.cpp"  // NOLINT(bugprone-suspicious-include): one definition, linked here
