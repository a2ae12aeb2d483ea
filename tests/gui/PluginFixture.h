// The main window in a temporary program folder with real test plug-ins installed in it and
// their calls traced.
#pragma once

#include "FormFixture.h"
#include "TestPaths.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

struct PluginFixture : FormFixture {
    PluginFixture() { ::setenv("FISKALO_PLUGIN_TRACE", folder.file("trace.txt").c_str(), 1); }
    ~PluginFixture() { ::unsetenv("FISKALO_PLUGIN_TRACE"); }

    // Copies the test plug-in BUILT, as built, into the program folder under the name AS.
    void install(const std::string& built, const std::string& as)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file(as)).parent_path());
        std::filesystem::copy_file(FISKALO_TEST_PLUGIN_DIR + built, folder.file(as));
    }

    // The trace lines of one entry point, without the library's name where only one counts.
    std::vector<std::string> trace(const std::string& entryPoint = {}) const
    {
        std::vector<std::string> lines;
        std::istringstream text(folder.read("trace.txt"));
        for (std::string line; std::getline(text, line);) {
            if (entryPoint.empty() || line.find(" " + entryPoint) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::string window() const
    {
        char text[32];
        std::snprintf(text, sizeof text, "%p",
                      static_cast<void*>(static_cast<QMainWindow*>(form.get())));
        return text;
    }

    QList<QAction*> entries() const { return form->addin1->actions(); }

    // What a run leaves behind when it dies inside a call: a marker of a process that no
    // longer runs (this process's number with another start time).
    // ending is the line the signal handlers add ("ende=absturz:11"), empty for none.
    void diedIn(const std::string& plugin, const std::string& call, const std::string& ending = {})
    {
        folder.write("PlugInAufruf-1.txt",
                     "pid=" + std::to_string(getpid()) + "\nstart=1\nfile=" + folder.file(plugin) +
                         "\ncall=" + call + "\n" + (ending.empty() ? "" : ending + "\n"));
    }

    // A new run in the same folders.
    TForm1& restart()
    {
        form.reset();
        messages.messages.clear();
        return start();
    }
};
