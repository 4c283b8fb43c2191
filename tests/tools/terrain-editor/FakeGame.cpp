// Stands in for the game in the test-drive tests: writes its arguments, one per line, then
// every file of the folder after --level-dir as "== name" followed by its bytes, to the file
// GPR_FAKE_GAME_OUT names, and exits with the status GPR_FAKE_GAME_EXIT gives (default 0).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    const char* outPath = std::getenv("GPR_FAKE_GAME_OUT");
    if (outPath == nullptr)
        return 3;
    std::ofstream out(outPath, std::ios::binary);
    std::string levelDir;
    for (int i = 0; i < argc; ++i) {
        out << argv[i] << "\n";
        if (std::string(argv[i]) == "--level-dir" && i + 1 < argc)
            levelDir = argv[i + 1];
    }
    if (!levelDir.empty()) {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(levelDir))
            names.insert(e.path().filename().string());
        for (const std::string& name : names) {
            std::ifstream in(levelDir + "/" + name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            out << "== " << name << "\n" << bytes.str();
        }
    }
    const char* code = std::getenv("GPR_FAKE_GAME_EXIT");
    return code != nullptr ? std::atoi(code) : 0;
}
