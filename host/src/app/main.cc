// The desktop program's entry: hands control to the host's run procedure.
#include "app/app_config.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  return lumeric::host::RunHost(argc, argv, lumeric::host::ProductConfig);
}
