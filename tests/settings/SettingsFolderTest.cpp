/*
 * Checks which folder SettingsFolder picks from XDG_CONFIG_HOME, HOME and the executable's folder,
 * and whether it exists afterwards. Each case builds its folders in a temporary one, changes the
 * environment through ScopedEnvironment, and only then makes the call. The environment belongs to
 * the whole process, so the guards put it back for the tests that follow. Separate tests cover an
 * untouched executable folder and Qt's test mode.
 */
#include "settings/SettingsFolder.h"

#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace morvel {
namespace {

// Sets or unsets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
public:
    // The old value is copied before the new one is set. An unset variable is kept as nullopt,
    // apart from an empty one, so that it is unset again and not left empty.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value)
        : m_name(name),
          m_previous(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                     : std::nullopt) {
        set(value ? std::optional<QByteArray>(QByteArray::fromStdString(*value)) : std::nullopt);
    }
    ~ScopedEnvironment() { set(m_previous); }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const std::optional<QByteArray>& value) const {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// Paths in the cases start with "@", which stands for the test's temporary folder.
struct FolderCase {
    const char* title;
    std::optional<std::string> configHome; // XDG_CONFIG_HOME; nothing: unset
    std::optional<std::string> home;       // HOME; nothing: unset
    std::string executableFolder;
    std::string expected;
    // False does not mean that the call fails: the expected path is still returned.
    bool created; // whether the expected folder exists afterwards
};

class SettingsFolderTest : public test::SettingsFolderFixture,
                           public ::testing::WithParamInterface<FolderCase> {
protected:
    // With the folder "/tmp/t", "@/xdg" becomes "/tmp/t/xdg". Text without "@" passes unchanged,
    // which keeps the relative "xdg" relative and the empty value empty.
    std::string resolve(const std::string& path) const {
        return path.starts_with('@') ? folder() + path.substr(1) : path;
    }
    // Keeps "unset" apart from "set but empty", which are separate cases.
    std::optional<std::string> resolve(const std::optional<std::string>& path) const {
        return path ? std::optional<std::string>(resolve(*path)) : std::nullopt;
    }
};

TEST_P(SettingsFolderTest, FollowsTheConfigurationFolderRule) {
    const FolderCase& c = GetParam();
    std::filesystem::create_directories(folder() + "/xdg");
    std::filesystem::create_directories(folder() + "/home");
    std::filesystem::create_directories(folder() + "/exe");
    // No folder can be made beneath a plain file, which is what ConfigHomeIsAFile relies on.
    test::WriteBytes(folder() + "/file", "a file, not a folder");
    // The guards need names: an unnamed one would restore the variable at the end of its own
    // statement, before the call.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", resolve(c.configHome));
    const ScopedEnvironment home("HOME", resolve(c.home));

    const std::string expected = resolve(c.expected);
    EXPECT_EQ(SettingsFolder(resolve(c.executableFolder)), expected);
    // Checked after the call, which creates the Morvel folder. In the cases that end in "@/exe/"
    // the folder exists because the test made it.
    EXPECT_EQ(std::filesystem::is_directory(expected), c.created);
}

// An absolute XDG_CONFIG_HOME wins, even when unusable. Unset, empty or relative, it gives way to
// ".config" in HOME, and without HOME the executable's folder is used, with one closing slash
// whether or not it came with one.
INSTANTIATE_TEST_SUITE_P(
    Environments, SettingsFolderTest,
    ::testing::Values(
        FolderCase{"ConfigHome", "@/xdg", "@/home", "@/exe", "@/xdg/Morvel/", true},
        FolderCase{"ConfigHomeWithSlash", "@/xdg/", "@/home", "@/exe", "@/xdg/Morvel/", true},
        FolderCase{"EmptyConfigHome", "", "@/home", "@/exe", "@/home/.config/Morvel/", true},
        FolderCase{"RelativeConfigHome", "xdg", "@/home", "@/exe", "@/home/.config/Morvel/", true},
        FolderCase{"NoConfigHome", std::nullopt, "@/home", "@/exe", "@/home/.config/Morvel/", true},
        FolderCase{"ConfigHomeIsAFile", "@/file", "@/home", "@/exe", "@/file/Morvel/", false},
        FolderCase{"NoHome", std::nullopt, std::nullopt, "@/exe", "@/exe/", true},
        FolderCase{"EmptyHome", "", "", "@/exe/", "@/exe/", true}),
    [](const auto& info) { return std::string(info.param.title); });

using SettingsFolderPlainTest = test::SettingsFolderFixture;

TEST_F(SettingsFolderPlainTest, NoConfigurationFolderCreatesNothingBesideTheExecutable) {
    std::filesystem::create_directories(folder() + "/exe");
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnvironment home("HOME", std::nullopt);
    EXPECT_EQ(SettingsFolder(folder() + "/exe"), folder() + "/exe/");
    EXPECT_TRUE(std::filesystem::is_empty(folder() + "/exe"));
}

TEST_F(SettingsFolderPlainTest, TestModeUsesQtsTestLocation) {
    // Qt's test location lies under the home folder, so this keeps what the call creates inside
    // the temporary folder.
    const ScopedEnvironment home("HOME", folder());
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", folder() + "/xdg");
    // The switch holds for the whole process. Both the call and Qt's own answer must come while it
    // is on, and it is off again before the checks.
    QStandardPaths::setTestModeEnabled(true);
    const std::string settingsFolder = SettingsFolder(folder() + "/exe");
    const QString location =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QStandardPaths::setTestModeEnabled(false);

    EXPECT_EQ(settingsFolder, location.toStdString() + "/Morvel/");
    EXPECT_TRUE(settingsFolder.starts_with(folder() + '/')) << settingsFolder;
    EXPECT_TRUE(std::filesystem::is_directory(settingsFolder));
}

} // namespace
} // namespace morvel
