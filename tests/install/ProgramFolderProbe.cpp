// Copied into the bin/ folder of an installed tree by check_install.py, it shows what a program
// started from there finds: its program folder, and the engine profiles it reads from it.
#include <iostream>

#include "sources/EngineProfiles.h"
#include "storage/DataFolders.h"

int main() {
    const tolvane::DataFolders folders = tolvane::LocateDataFolders();
    std::cout << "program folder: " << folders.programFolder.string() << '\n';
    std::cout << "engine sections:";
    for (const tolvane::EngineProfile& section :
         tolvane::LoadEngineProfiles(folders.programFolder).sections) {
        std::cout << ' ' << section.name;
    }
    std::cout << '\n';
    return 0;
}
