/*
 * Holds the process-wide publisher pointer without owning it; ClearInstance compares first, so a
 * replaced publisher clearing itself leaves its successor registered.
 */
#include "platform/publishing/publisher.h"

namespace ww::publishing {
namespace {

Publisher* gInstance = nullptr;

}  // namespace

Publisher* Publisher::Instance() {
    return gInstance;
}

void Publisher::SetInstance(Publisher* publisher) {
    gInstance = publisher;
}

void Publisher::ClearInstance(const Publisher* publisher) {
    if (gInstance == publisher) {
        gInstance = nullptr;
    }
}

}  // namespace ww::publishing
