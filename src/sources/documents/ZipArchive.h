#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sources/documents/ReadingBudget.h"

struct zip;

namespace tolvane {

// A ZIP archive held in memory, read with libzip. Its parts are unpacked as a stream of pieces
// under a shared budget, so that no part is ever whole in memory and a bomb stops at the cap.
class ZipArchive {
  public:
    struct Opened;
    // The archive over `bytes`, which must outlive it, or why it cannot be read.
    static Opened Open(std::string_view bytes);

    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    // The names of its entries, in the order of the central directory.
    const std::vector<std::string>& EntryNames() const { return names_; }
    bool Has(std::string_view name) const;

    enum class Outcome { Read, Missing, OverCap, Stopped, Damaged };
    struct PartRead {
        Outcome outcome = Outcome::Read;
        std::string problem;  // for Missing and Damaged, naming the part
    };
    // Hands the unpacked bytes of part `name` to `take`, piece by piece, each counted against
    // the budget. Ends when the part ends, when the budget is spent (OverCap: the pieces up to
    // the cap were handed on) or when `take` returns false (Stopped).
    PartRead ReadPart(std::string_view name, ReadingBudget& budget,
                      const std::function<bool(std::string_view)>& take) const;
    // The whole part as a string, for the small ones (a "mimetype" entry).
    std::string ReadSmallPart(std::string_view name, std::size_t maxBytes) const;

  private:
    explicit ZipArchive(zip* archive);

    zip* archive_;
    std::vector<std::string> names_;
};

struct ZipArchive::Opened {
    std::unique_ptr<ZipArchive> archive;
    std::string problem;  // "not a ZIP archive: ..." when there is no archive
};

}  // namespace tolvane
