#pragma once
// Where a run of the command-line tool writes its files: a folder of its own
// inside DIR, moved into DIR once the run has succeeded, DIR locked for the
// run; and the small folder and name helpers the tool uses besides.

#include <string>
#include <utility>
#include <vector>

namespace tessivo::batch {

// The folder chain, or FileError with the system's reason.
void CreateFolder(const std::string& folder);

// Names are the system's bytes: a folder name that is not valid UTF-8 is
// still the folder the user named.
std::string Join(const std::string& folder, const std::string& name);

// Whether two names lead to the same file: the same file on disk, or the
// same place once links and dots are resolved (for files not there yet).
bool SameFile(const std::string& a, const std::string& b);

// A run's files go into a folder of their own inside DIR and move into DIR
// together once the run has succeeded; a run that fails leaves DIR as it
// was. DIR itself is locked for the run, so that two runs into it cannot
// mix their files: the second is refused.
class OutputFolder {
public:
    // The run's folder: a name of its own, a token recorded on it and a lock
    // held until the files have moved.
    static constexpr const char* kStagingPrefix = ".tessivo-batch.~";
    static constexpr const char* kStagingEnd = ".tmp";

    explicit OutputFolder(std::string target) : target_(std::move(target)) { }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    // False when another run holds DIR. Raises FileError when DIR cannot be
    // made or opened.
    bool Lock();

    // Makes the run's own folder, after clearing those that runs killed
    // before their end left behind (only folders proven such).
    void Prepare(const std::vector<std::string>& ownNames);

    // Where the run writes the file of that name.
    std::string Path(const std::string& name);

    // Moves the run's files into DIR, `last` at the end.
    void Publish(const std::string& last);

private:
    // Removes what the run wrote into its folder, and the folder.
    void Discard();

    // Only the run's own names are removed from a leftover folder; a folder
    // that holds anything else stays.
    void RemoveLeftovers();

    std::string target_;
    std::string stagingPath_;
    std::vector<std::string> ownNames_;
    std::vector<std::string> written_;
    int lock_ = -1;
    int staging_ = -1;
};

} // namespace tessivo::batch
