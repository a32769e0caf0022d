#pragma once

#include <array>
#include <deque>
#include <future>
#include <memory>
#include <string>

#include "api/ProcessLaunch.h"

class ConfigurationManager;
class Package;

// A downloaded file waiting to be run, and the package it belongs to.
struct InstallEntry {
    std::shared_ptr<Package> package;
    std::wstring path;
};

// Filled at the back as downloads complete, run from the front.
using InstallQueue = std::deque<InstallEntry>;

// The arguments of the product's installer when the user chose its installation options: the
// silent switches, then one "1" or "0" per option in the order the installer reads them.
// `options` holds the three options of the options page (entries 0 to 2), then the five of the
// configurations page (entries 3 to 7).
std::wstring BtClassicOptionString(const std::array<bool, 8>& options);

// The arguments `entry` is started with: the option string for the installer's product when
// the user chose its options, nothing for any other main product, an offer's own arguments.
std::wstring InstallArguments(const InstallEntry& entry, const ConfigurationManager& settings,
                              bool installerPageSet);

// What is started for an entry.
struct InstallCommand {
    std::wstring path;
    std::wstring arguments;
    // The main product is waited for, offers are not.
    bool wait = false;
};

// The command for `entry`: a ZIP is unpacked below the run's folder and the program in it
// started, anything else (a 7-Zip archive included) is started as it is. The installer page
// set unpacks into its download folder, which it takes as the run's folder first.
InstallCommand PrepareInstall(const InstallEntry& entry, ConfigurationManager& settings,
                              bool installerPageSet);

// Starts `command` on a task of its own.
std::future<LaunchResult> StartInstaller(const InstallCommand& command);

// The failure text of an event for a product whose installer failed.
std::string ExecFailedText(const std::wstring& message);
