#include "app/version.h"
namespace app {
const char* Version() {
    return "0.1.0";
}
}  // namespace app
