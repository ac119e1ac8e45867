/*
 * Turns the argument list into a SheetOptions in two passes. The reader first walks the arguments
 * once, looks up each option in the table and lets its entry change the options, so single values
 * are judged there. The checks that need several options together follow in a fixed order, since
 * later ones use what earlier ones filled in. A refusal at either stage is thrown as UsageError.
 * The help text and the list of long names are built from the same table, so they follow it.
 */
#include "cli/SheetOptions.h"

#include "cli/SheetOptionTable.h"
#include "settings/ProjectFile.h"

#include <algorithm>

namespace morvel::cli {

namespace {

// The help's column where the options' descriptions start.
constexpr size_t kHelpColumn = 24;

class ArgumentReader {
public:
    // Keeps only a reference, so the vector must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& arguments) : m_arguments(arguments) {}

    // Moves the result out at the end, so a reader is good for one call.
    ParsedOptions read() {
        bool onlyInputs = false;
        while (m_next < m_arguments.size()) {
            const std::string& argument = m_arguments[m_next++];
            // The size test makes a lone "-" (standard input) and an empty argument inputs rather
            // than options.
            if (onlyInputs || argument.size() < 2 || argument[0] != '-') {
                m_parsed.options.inputs.push_back(argument);
            } else if (argument == "--") {
                onlyInputs = true;
            } else if (argument[1] == '-') {
                readLong(argument.substr(2));
            } else {
                readShortBundle(argument.substr(1));
            }
        }
        return std::move(m_parsed);
    }

private:
    // "--name", "--name=value" or "--name value".
    void readLong(const std::string& text) {
        // Only the first '=' splits: "--set=KEY=VALUE" gives the name "set" and the value
        // "KEY=VALUE". With no '=' the substr below takes the whole text.
        const size_t equals = text.find('=');
        const OptionSpec& option = FindLongOption(text.substr(0, equals));
        // Built from the table's name, so an error shows the full name even when a shortened one
        // was typed.
        const std::string shown = "--" + option.longName;
        if (equals == std::string::npos) {
            option.apply(m_parsed, option.valueName.empty() ? std::string() : nextValue(shown));
        } else if (option.valueName.empty()) {
            throw UsageError{shown + " takes no value"};
        } else {
            // "--name=" passes an empty value on; whether that is acceptable is left to the
            // option's apply.
            option.apply(m_parsed, text.substr(equals + 1));
        }
    }

    // "-h", "-q50", "-q 50", or several options in one word ("-0j2"): an option with a value
    // takes the rest of the word, or the next argument when the word ends.
    void readShortBundle(const std::string& letters) {
        for (size_t at = 0; at < letters.size(); ++at) {
            const OptionSpec* option = FindShortOption(letters[at]);
            const std::string shown = std::string("-") + letters[at];
            if (!option) {
                throw UsageError{"unknown option " + shown};
            }
            if (option->valueName.empty()) {
                option->apply(m_parsed, {});
                continue;
            }
            // Nothing is stripped from the rest: "-q=50" hands over "=50", unlike the long form.
            const std::string rest = letters.substr(at + 1);
            option->apply(m_parsed, rest.empty() ? nextValue(shown) : rest);
            return;
        }
    }

    // Takes the next argument whatever it looks like, even "--" or one starting with a dash, and
    // advances m_next so that read() does not see it again.
    const std::string& nextValue(const std::string& shown) {
        if (m_next >= m_arguments.size()) {
            throw UsageError{shown + " needs a value"};
        }
        return m_arguments[m_next++];
    }

    const std::vector<std::string>& m_arguments;
    // Index of the first unread argument, advanced by both read() and nextValue().
    size_t m_next = 0;
    ParsedOptions m_parsed;
};

// -o - needs --format; a file's format comes from --format or else from its extension.
SheetFileFormat ChooseFormat(const SheetOptions& options, const ParsedOptions& parsed) {
    // An explicit format wins over the extension, so a .png output with --format jpg is written as
    // JPEG.
    if (parsed.format) {
        return *parsed.format;
    }
    if (options.toStandardOutput()) {
        throw UsageError{"-o - needs --format " + std::string(kSheetFormatNames)};
    }
    if (const auto fromPath = SheetFileFormatOf(options.output)) {
        return *fromPath;
    }
    throw UsageError{"the output must end in .jpg, .jpeg, .png, .bmp or .pdf (or give --format): " +
                     options.output};
}

// Standard input is read once, and -0 reads it when no input is named.
void CheckStandardInput(SheetOptions& options) {
    // Both spellings count together: "-" and "@-" in one command make two readers and are refused.
    const auto readers = std::ranges::count_if(
        options.inputs, [](const std::string& input) { return ReadsStandardInput(input); });
    if (readers > 1) {
        throw UsageError{"standard input can be read only once (- or @-)"};
    }
    if (options.nullSeparated && options.inputs.empty()) {
        options.inputs.emplace_back(kStandardStream);
    } else if (options.nullSeparated && readers == 0) {
        throw UsageError{"--null reads a list from standard input: give - or @- among the inputs"};
    }
}

// One project file among the inputs: its photos and parameters make the sheet.
void FindProject(SheetOptions& options) {
    for (const std::string& input : options.inputs) {
        if (!IsProjectFileName(input)) {
            continue;
        }
        if (!options.project.empty()) {
            throw UsageError{"one project file makes a sheet: " + options.project + " and " +
                             input};
        }
        // The name also stays in inputs, so a project alone satisfies the check for empty inputs.
        options.project = input;
    }
}

void CheckTogether(SheetOptions& options) {
    if (options.grid && (options.columns || options.rows)) {
        throw UsageError{"--grid cannot be combined with --columns or --rows"};
    }
    if (options.columns && options.rows) {
        throw UsageError{"give --columns or --rows, not both (or --grid CxR)"};
    }
    if (options.output.empty()) {
        throw UsageError{"no output file: give -o FILE (or -o - for standard output)"};
    }
    // Must run before the check for empty inputs: with --null and no input it adds "-" to the
    // list.
    CheckStandardInput(options);
    FindProject(options);
    if (options.inputs.empty()) {
        throw UsageError{"no input: give photo files, folders or @list files"};
    }
}

// A paper means pages; pages do not go with --fit's single preview.
void CheckPages(SheetOptions& options) {
    // Settled before the --fit test, so that --paper alone already conflicts with --fit.
    options.pages = options.pages || !options.paper.empty();
    if (options.fit && (options.pages || options.writesPdf())) {
        throw UsageError{"--fit writes one picture: it cannot be combined with --pages, --paper "
                         "or a PDF output"};
    }
}

// "  -o, --output FILE     the sheet..." with the description's further lines under its first.
std::string OptionHelp(const OptionSpec& option) {
    // Six spaces match the width of "  -o, ", which keeps the long names aligned.
    std::string head = option.shortName ? std::string("  -") + option.shortName + ", " : "      ";
    head += "--" + option.longName;
    if (!option.valueName.empty()) {
        head += " " + option.valueName;
    }
    const std::string indent(kHelpColumn, ' ');
    // "  -o, --output FILE" is 19 characters and gets 5 spaces to reach column 24. A head of 24 or
    // more stands on its own line, with the description below it.
    std::string text = head.size() < kHelpColumn
                           ? head + std::string(kHelpColumn - head.size(), ' ')
                           : head + "\n" + indent;
    // Relies on the help ending in '\n': without one, npos + 1 wraps to 0 and the loop would not
    // advance.
    for (size_t at = 0; at < option.help.size();) {
        const size_t end = option.help.find('\n', at) + 1;
        text += (at == 0 ? "" : indent) + option.help.substr(at, end - at);
        at = end;
    }
    return text;
}

} // namespace

SheetOptions ParseSheetOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed = ArgumentReader(arguments).read();
    SheetOptions& options = parsed.options;
    // Returns before the joint checks, so that --help works without an output or inputs. The
    // format is then still its default.
    if (options.help || options.version) {
        return options;
    }
    CheckTogether(options);
    // Comes after the check for an empty output and before CheckPages, whose writesPdf() reads
    // this format.
    options.format = ChooseFormat(options, parsed);
    CheckPages(options);
    return options;
}

const std::string& UsageText() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::string text = [] {
        std::string usage = R"(Usage: morvel-sheet [OPTIONS] INPUT...

Makes a photo index sheet (contact sheet) from JPEG and BMP photos.

INPUT is a photo file, a folder (walked with its subfolders), @FILE (a list
file with one photo path per line), or - or @- (such a list on standard
input). Every input left out (not a JPEG or BMP photo, unreadable, damaged,
not a regular file) is named on standard error with the reason; a photo file
named on the command line that does not exist is an error.

Options:
)";
        for (const OptionSpec& option : Options()) {
            usage += OptionHelp(option);
        }
        usage += R"(
Prints "Wymiary Indeksu : [W]x[H]" on standard output, or on standard error
when the sheet goes to standard output. Exit status: 0 done, 1 the sheet could
not be made or written (or --strict left an input out), 2 usage error.
)";
        return usage;
    }();
    return text;
}

std::vector<std::string> LongOptionNames() {
    std::vector<std::string> names;
    for (const OptionSpec& option : Options()) {
        names.push_back("--" + option.longName);
    }
    return names;
}

} // namespace morvel::cli
