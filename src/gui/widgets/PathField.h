#pragma once

#include <QLineEdit>
#include <string>

namespace morvel {

// A read-only box that shows the file-name part of a path and holds the full path as its tooltip.
// Setting the path sets both; clearing clears both.
class PathField : public QLineEdit {
    Q_OBJECT
public:
    explicit PathField(QWidget* parent = nullptr);

    // The full path, the file system's bytes.
    const std::string& path() const { return m_path; }
    void setPath(const std::string& path);
    void clearPath() { setPath({}); }

private:
    std::string m_path;
};

} // namespace morvel
