// The installer of the sample campaign: a small real program that stands in for a product's or
// an offer's setup. It says what it was given on its console, adds the same line to the file
// named by TARNWICK_SAMPLE_INSTALLER_LOG when that is set (the wizard does not show a
// console of its own), and exits with the number that follows "exit" in its file name
// ("Setup-exit1.exe" exits with 1), after sleeping the seconds that follow "sleep" in it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The number after `word` in `name`; `fallback` when there is none.
int NumberAfter(const std::string& name, const std::string& word, int fallback) {
    const std::size_t at = name.find(word);
    if (at == std::string::npos) return fallback;
    int value = 0;
    bool any = false;
    for (std::size_t i = at + word.size(); i < name.size() && name[i] >= '0' && name[i] <= '9';
         ++i) {
        value = value * 10 + (name[i] - '0');
        any = true;
    }
    return any ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 0 ? BaseName(argv[0]) : "installer";
    std::string line = name + " was started with";
    if (argc < 2) line += " no arguments";
    for (int i = 1; i < argc; ++i) line += std::string(" [") + argv[i] + "]";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (const char* log = std::getenv("TARNWICK_SAMPLE_INSTALLER_LOG"); log != nullptr && *log) {
        if (std::FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(NumberAfter(name, "sleep", 0)));
    return NumberAfter(name, "exit", 0);
}
