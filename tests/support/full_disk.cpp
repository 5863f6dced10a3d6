/*
 * Registers a copy of SQLite's default file layer as the new default, so tests can make writes
 * fail with SQLITE_FULL on demand. Only files opened while it is registered are affected, so a
 * store must be opened after the FullDisk is made; SetFull then switches one shared flag.
 */
#include "support/full_disk.h"

#include <sqlite3.h>

namespace ww::test {
namespace {

sqlite3_vfs* realLayer = nullptr;
sqlite3_vfs fullLayer;
sqlite3_io_methods fullMethods;
const sqlite3_io_methods* realMethods = nullptr;
bool diskFull = false;

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (diskFull) {
        return SQLITE_FULL;
    }
    return realMethods->xWrite(file, data, amount, offset);
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int result = realLayer->xOpen(realLayer, name, file, flags, outFlags);
    if (result == SQLITE_OK && file->pMethods != nullptr) {
        realMethods = file->pMethods;
        // The real table is copied and only the copy changed, so calls other than xWrite go
        // straight to the real layer.
        fullMethods = *realMethods;
        fullMethods.xWrite = Write;
        file->pMethods = &fullMethods;
    }
    return result;
}

}  // namespace

FullDisk::FullDisk() {
    realLayer = sqlite3_vfs_find(nullptr);
    fullLayer = *realLayer;
    fullLayer.zName = "wrench-full-disk";
    fullLayer.pNext = nullptr;
    fullLayer.xOpen = Open;
    diskFull = false;
    sqlite3_vfs_register(&fullLayer, 1);
}

FullDisk::~FullDisk() {
    diskFull = false;
    sqlite3_vfs_unregister(&fullLayer);
    sqlite3_vfs_register(realLayer, 1);
}

void FullDisk::SetFull(bool full) {
    diskFull = full;
}

}  // namespace ww::test
