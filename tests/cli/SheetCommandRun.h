#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace morvel::test {

// What a run of the real morvel-sheet gave.
struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs morvel-sheet in the folder with the arguments, an empty standard input and the
// environment.
inline CommandResult
RunSheetCommand(const QString& folder, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MORVEL_SHEET_PATH), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace morvel::test
