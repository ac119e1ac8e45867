/*
 * Turns the command line into one StartArguments value and supplies the texts for help, version
 * and refusal. ParseStartArguments walks the arguments once, from left to right, and returns at
 * the first option or error it meets; otherwise it gathers sources in order and at most one
 * project. It prints nothing and opens no file: the caller acts on the returned action.
 */
#include "gui/window/StartArguments.h"

#include "settings/ProjectFile.h"

#include <string_view>

namespace morvel {

namespace {

struct StartOption {
    std::string_view longName;
    std::string_view shortName; // empty: none
    StartAction action;
};

constexpr StartOption kStartOptions[] = {
    {"--help", "-h", StartAction::ShowHelp},
    {"--version", "-V", StartAction::ShowVersion},
};

constexpr std::string_view kEndOfOptions = "--";

// Only a whole match counts, so "-hV" or "--help=x" is not found. The pointer leads into the
// constant table and stays valid.
const StartOption* FindOption(std::string_view argument) {
    for (const StartOption& option : kStartOptions) {
        if (argument == option.longName ||
            (!option.shortName.empty() && argument == option.shortName)) {
            return &option;
        }
    }
    return nullptr;
}

// A lone "-" also counts as an option and, not being in the table, is refused.
bool LooksLikeOption(std::string_view argument) {
    return !argument.empty() && argument.front() == '-';
}

// The path must not be empty, since front() is read at once; the parser sees to that. From
// "/home/a", "b.jpg" becomes "/home/a/b.jpg"; a folder already ending in "/" gets no second one,
// and ".." is kept as written.
std::string FromFolder(const std::string& path, const std::string& currentFolder) {
    if (path.front() == '/' || currentFolder.empty()) {
        return path;
    }
    if (currentFolder.back() == '/') {
        return currentFolder + path;
    }
    return currentFolder + '/' + path;
}

// Starts from a fresh value, so sources and a project gathered before the error are dropped.
StartArguments Refusal(std::string reasonInPolish, std::string reason) {
    StartArguments refused;
    refused.action = StartAction::Refuse;
    refused.refusal = std::move(reason);
    refused.refusalInPolish = std::move(reasonInPolish);
    return refused;
}

} // namespace

StartArguments ParseStartArguments(const std::vector<std::string>& arguments,
                                   const std::string& currentFolder) {
    StartArguments parsed;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument.empty()) {
            continue;
        }
        // Only the first "--" is a marker; a second one is taken as a file name.
        if (!optionsEnded && argument == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && LooksLikeOption(argument)) {
            const StartOption* option = FindOption(argument);
            if (option == nullptr) {
                return Refusal("nieznana opcja \"" + argument + "\"",
                               "unknown option \"" + argument + "\"");
            }
            // Names gathered so far are discarded: "a.jpg --help" just shows the help. An earlier
            // unknown option has already returned, so "-x --help" is a refusal.
            parsed.action = option->action;
            parsed.sources.clear();
            parsed.project.clear();
            return parsed;
        }
        const bool isListFile = !optionsEnded && argument.front() == '@';
        // Refused here because cutting off the "@" would leave an empty path for FromFolder.
        if (isListFile && argument.size() == 1) {
            return Refusal("po \"@\" brak nazwy pliku listy (@LISTA)",
                           "\"@\" needs a list file name after it (@LIST)");
        }
        const std::string path = isListFile ? argument.substr(1) : argument;
        // The "@" is tested first, so "@trip.morvel" is a list file and not a project.
        if (!isListFile && IsProjectFileName(path)) {
            if (!parsed.project.empty()) {
                return Refusal("można otworzyć tylko jeden projekt naraz",
                               "only one project can be opened at a time");
            }
            parsed.project = FromFolder(path, currentFolder);
            continue;
        }
        parsed.sources.push_back({FromFolder(path, currentFolder), isListFile});
    }
    return parsed;
}

const char* StartUsageText() {
    return "Użycie: morvel [OPCJA] [PROJEKT.morvel] [PLIK|KATALOG|@LISTA]...\n"
           "Otwiera okno programu i dodaje do listy, w podanej kolejności, podane zdjęcia,\n"
           "zdjęcia z katalogów (z podkatalogami) i zdjęcia wymienione w plikach list (@LISTA).\n"
           "Projekt otwiera się pierwszy: jego parametry i zdjęcia.\n"
           "\n"
           "Usage: morvel [OPTION] [PROJECT.morvel] [FILE|FOLDER|@LIST]...\n"
           "Opens the window and adds to the list, in the order given, the named photos, the\n"
           "photos of folders (with their subfolders) and the photos named in list files (@LIST).\n"
           "A project opens first: its parameters and its photos.\n"
           "\n"
           "  -h, --help     ten opis / this text\n"
           "  -V, --version  wersja programu / the program's version\n"
           "  --             dalej tylko nazwy plików / only file names follow\n";
}

// The macro must be a string literal, as it is joined to the text at compile time. Unlike the
// usage and refusal texts, this one ends without a line break.
std::string StartVersionText() {
    return "morvel " MORVEL_VERSION;
}

// Expects a value made by Refusal, with both reasons filled in.
std::string StartRefusalText(const StartArguments& refused) {
    return "morvel: " + refused.refusalInPolish + "\nZobacz \"morvel --help\".\n" +
           "morvel: " + refused.refusal + "\nTry \"morvel --help\".\n";
}

} // namespace morvel
