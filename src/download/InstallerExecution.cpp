#include "download/InstallerExecution.h"

#include "api/InstallerArchive.h"
#include "api/TextConversion.h"
#include "app/ConfigurationManager.h"
#include "session/Package.h"

namespace {

constexpr const wchar_t* kSilentSwitches = L"/S /FORCEINSTALL ";
constexpr const char* kExecFailedPrefix = "EXEC FAILED: ";

// Positions in `btOptions`: the options page's boxes, then the configurations page's.
constexpr std::size_t Option(int number) {
    return static_cast<std::size_t>(number - 1);
}
constexpr std::size_t Configuration(int number) {
    return static_cast<std::size_t>(3 + number - 1);
}

}  // namespace

std::wstring BtClassicOptionString(const std::array<bool, 8>& options) {
    const auto bit = [&options](std::size_t entry) { return options[entry] ? L"1" : L"0"; };
    std::wstring text = kSilentSwitches;
    text += bit(Configuration(3));
    text += bit(Configuration(4));
    text += bit(Configuration(1));
    text += L"00";
    text += bit(Configuration(2));
    text += L"0101";
    text += bit(Configuration(5));
    text += bit(Configuration(3));
    text += bit(Option(2));
    text += bit(Option(3));
    text += bit(Option(1));
    text += L"0";
    return text;
}

std::wstring InstallArguments(const InstallEntry& entry, const ConfigurationManager& settings,
                              bool installerPageSet) {
    if (!entry.package->isMain) return Utf8ToWide(entry.package->installArgs);
    if (installerPageSet && settings.btClassicOptions)
        return BtClassicOptionString(settings.btOptions);
    return settings.reservedText;
}

InstallCommand PrepareInstall(const InstallEntry& entry, ConfigurationManager& settings,
                              bool installerPageSet) {
    InstallCommand command{entry.path, InstallArguments(entry, settings, installerPageSet),
                           entry.package->isMain};
    const int archiveType = DetectArchiveType(command.path);
    if (archiveType != kArchiveNone) {
        // The installer's run keeps everything in its download folder.
        if (installerPageSet) settings.tempFolder = settings.downloadFolder;
        command.path = PrepareInstallerPath(command.path, archiveType, settings.tempFolder);
    }
    return command;
}

std::future<LaunchResult> StartInstaller(const InstallCommand& command) {
    return LaunchExecutableAsync(command.path, command.arguments, command.wait);
}

std::string ExecFailedText(const std::wstring& message) {
    return kExecFailedPrefix + WideToUtf8(message);
}
