#include <cstdio>
int main() { std::puts("kolv " KOLV_VERSION); return 0; }
