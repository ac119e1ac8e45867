#pragma once

#include <functional>
#include <string>

namespace morvel {

// Picture libraries print their own warnings and errors ("TIFFFillStrip: ...") to standard error,
// without saying which file they read. Their messages go instead to one handler, given the file
// the thread was reading; without a handler they are written to standard error after the file's
// name ("<path>: TIFFFillStrip: ...").
using LibraryMessageHandler = std::function<void(const std::string& path, const std::string&)>;
void SetLibraryMessageHandler(LibraryMessageHandler handler);

// Hands a library's message to the handler, about the file of this thread's scope.
void PassLibraryMessage(const std::string& message);

// While it lives, the libraries' messages on this thread are about the file at the path.
class LibraryMessageScope {
public:
    explicit LibraryMessageScope(const std::string& path);
    ~LibraryMessageScope();
    LibraryMessageScope(const LibraryMessageScope&) = delete;
    LibraryMessageScope& operator=(const LibraryMessageScope&) = delete;

private:
    const std::string* m_outer;
};

} // namespace morvel
