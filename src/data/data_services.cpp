/*
 * Holds the one services object for the whole program, starting with the do-nothing base so that
 * Services() can always return a reference.
 */
#include "data/data_services.h"

namespace cs {
namespace {

std::shared_ptr<DataServices>& Installed() {
  static std::shared_ptr<DataServices> services = std::make_shared<DataServices>();
  return services;
}

}  // namespace

DataServices& Services() {
  return *Installed();
}

// Passing null puts the do-nothing set back.
void InstallServices(std::shared_ptr<DataServices> services) {
  Installed() = services ? std::move(services) : std::make_shared<DataServices>();
}

}  // namespace cs
