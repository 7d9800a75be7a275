// The balance tool's entry and names where names are bytes: Linux and the
// browser (tools/balance/output.h).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/balance/output.h"

namespace balance {

std::FILE* openFile(const std::string& name, const char* mode) { return std::fopen(name.c_str(), mode); }

bool enterFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }

std::string currentFolder() {
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) : std::string();
}

} // namespace balance

int main(int argc, char** argv) { return balanceMain(argc, argv); }
