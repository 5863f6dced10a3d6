// Writes the full-load saved game (everything bought in every building, the
// lessons done: the record the full-load benchmark plays) to a file in the format
// of `wrenchworks save export`, so the game itself can be started from it:
//
//   wrench_full_load_save FILE
//   wrenchworks --data-dir DIR save import FILE
//   wrenchworks --data-dir DIR --scene Building1 --seconds 60 --stats

#include <fstream>
#include <iostream>

#include "app/full_load.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wrench_full_load_save FILE\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << app::FullLoadRecord().ToJson() << "\n";
    if (!out.flush()) {
        std::cerr << "wrench_full_load_save: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
