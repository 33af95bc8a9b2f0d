// The data fixture is compiled into the core tests only; the online race tests build real cars on it too.
#include "data/data_fixture.cpp"  // NOLINT(bugprone-suspicious-include): one definition, linked here
