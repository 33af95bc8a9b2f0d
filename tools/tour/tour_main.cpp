#include <cstdio>

int main(int argc, char**) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: countersteer-tour DIR [AREA]\n");
    return 2;
  }
  return 0;
}
