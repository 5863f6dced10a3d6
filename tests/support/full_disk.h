#pragma once
// A disk that fills up on demand, for tests of failed writes: while a FullDisk is
// alive and full, every write SQLite makes in this process fails as a write to a
// full disk does. It is SQLite's default file layer with only the write step
// changed, so that everything else (locks, syncs, reads) is the real thing.
//
// Use it in a child process only (a death test's, say): files opened through it
// leave SQLite's record of the process's locks behind, so that a later file that
// gets the same inode number reads as locked.

namespace ww::test {

class FullDisk {
public:
    FullDisk();  // empty to begin with
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void SetFull(bool full);
};

}  // namespace ww::test
