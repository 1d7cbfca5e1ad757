#include <cstdio>

int main() {
  std::printf("Tonaro %s\n", TONARO_VERSION);
  return 0;
}
