// Reading the compiled help file: its pages and pictures, its context map and its table of
// contents. The bytes come from a file anyone may have replaced, so every read is bounded.
#pragma once

#include "common/Exceptions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A help file that cannot be opened or read; the message is German and names the file.
class EHelpFileError : public Exception {
public:
    using Exception::Exception;
};

struct HelpTopic {
    std::string name;
    std::string path; // inside the file, beginning with "/"; empty for a heading only
    std::vector<HelpTopic> children;
};

class ChmArchive;

class HelpFile {
public:
    // Opens the file and reads its directory; throws EHelpFileError.
    explicit HelpFile(const std::string& fileName);
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    const std::string& fileName() const { return m_fileName; }

    // The page of a context number from the file's own map, or none.
    std::optional<std::string> topicOfContext(int context) const;
    // An object's bytes by its path ("/bilder/a.png"), or none when the file lacks it.
    std::optional<std::string> Read(const std::string& path) const;
    // Every page and picture in the file (directories and internal objects left out).
    const std::vector<std::string>& Paths() const { return m_paths; }
    // The table of contents as the file's contents page gives it.
    std::vector<HelpTopic> Contents() const;
    // The page shown when no topic is asked for.
    std::string defaultTopic() const;

private:
    std::optional<std::string> readObject(const std::string& path) const;
    void readSystemData();
    std::string existingPath(const std::string& stored) const;

    std::string m_fileName;
    std::unique_ptr<ChmArchive> m_archive;
    std::vector<std::string> m_paths;
    std::string m_contentsFile;
    std::string m_defaultTopic;
};

// Parses a sitemap page (the contents file): nested lists of objects naming a page.
std::vector<HelpTopic> parseSitemap(const std::string& text);

// The path of `link` as seen from the page at `from` ("/a/b.html" + "../c.png" = "/c.png").
std::string resolveHelpPath(const std::string& from, const std::string& link);
