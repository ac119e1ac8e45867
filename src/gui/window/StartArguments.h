#pragma once

#include "gui/photos/PhotoIntake.h"

#include <string>
#include <vector>

namespace morvel {

// What the window program does with its command line.
enum class StartAction {
    OpenWindow,  // with the named photos, folders and list files
    ShowHelp,    // the usage text on standard output, exit 0
    ShowVersion, // "morvel <version>" on standard output, exit 0
    Refuse,      // an unknown option: the refusal on standard error, exit 2
};

struct StartArguments {
    StartAction action = StartAction::OpenWindow;
    std::vector<PhotoSource> sources;
    // A project file (".morvel") named among them, opened before the others are taken in; its
    // photos come first in the list.
    std::string project;
    // With Refuse: what was wrong, without the program's name, in English and in Polish.
    std::string refusal;
    std::string refusalInPolish;
};

// Reads the arguments after the program's name. "@LIST" names a list file; "NAME.morvel" a
// project (only one); after "--" every
// argument is a photo or folder name, even one starting with "-" or "@". Relative names are
// taken from currentFolder. Qt's own options (-style, -reverse...) are unknown options here: Qt
// never sees the command line. The first --help or --version wins over what follows it.
StartArguments ParseStartArguments(const std::vector<std::string>& arguments,
                                   const std::string& currentFolder);

// The usage text of --help, Polish then English.
const char* StartUsageText();
// The line of --version.
std::string StartVersionText();
// What a refused command line prints on standard error: the reason and the way to --help,
// Polish then English, as in the usage text.
std::string StartRefusalText(const StartArguments& refused);

} // namespace morvel
