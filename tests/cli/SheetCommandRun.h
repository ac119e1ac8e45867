#pragma once

#include <QProcess>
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

// Runs morvel-sheet in the folder with the arguments and an empty standard input.
inline CommandResult RunSheetCommand(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MORVEL_SHEET_PATH), arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

} // namespace morvel::test
