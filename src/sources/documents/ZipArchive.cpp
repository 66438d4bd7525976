/*
 * Wraps libzip to open a ZIP archive held in memory, list its entry names and stream one entry at
 * a time through a callback. Open passes 0 for freep, so libzip never frees the caller's bytes.
 * ReadPart charges every piece against a ReadingBudget and tells a part that ends exactly at the
 * cap from one that goes past it.
 */
#include "sources/documents/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <array>

#include "analysis/MessageText.h"

namespace tolvane {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

std::string ZipErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text != nullptr ? text : "unknown error";
}

std::string FileErrorText(zip_file_t* file) {
    return ZipErrorText(zip_file_get_error(file));
}

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

ZipArchive::Opened ZipArchive::Open(std::string_view bytes) {
    Opened opened;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        opened.problem = "not a ZIP archive: " + ZipErrorText(&error);
        zip_error_fini(&error);
        return opened;
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        // The archive did not take the source over.
        zip_source_free(source);
        opened.problem = "not a ZIP archive: " + ZipErrorText(&error);
        zip_error_fini(&error);
        return opened;
    }
    zip_error_fini(&error);
    opened.archive.reset(new ZipArchive(archive));
    return opened;
}

// Names are read raw, the same way Has and ReadPart match them. A null name is kept as an empty
// string so positions still follow entry indices.
ZipArchive::ZipArchive(zip* archive) : archive_(archive) {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        names_.emplace_back(name != nullptr ? name : "");
    }
}

// zip_discard closes the archive without writing anything back to the source.
ZipArchive::~ZipArchive() {
    zip_discard(archive_);
}

bool ZipArchive::Has(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

ZipArchive::PartRead ZipArchive::ReadPart(std::string_view name, ReadingBudget& budget,
                                          const std::function<bool(std::string_view)>& take) const {
    const std::string quoted = "\"" + QuotedInMessage(name) + "\"";
    const zip_int64_t index = zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return {Outcome::Missing, "the part " + quoted + " is missing"};
    const std::unique_ptr<zip_file_t, FileClose> file(
        zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
    if (!file) {
        return {Outcome::Damaged, "the part " + quoted + " cannot be unpacked: " +
                                      ZipErrorText(zip_get_error(archive_))};
    }
    std::array<char, kPieceSize> piece;
    for (;;) {
        // One byte past what is left tells a part that ends at the cap from one that goes on.
        const std::size_t want = std::min(piece.size(), budget.UnpackedLeft() + 1);
        // With 10 bytes left, want is 11. Getting 11 fails TakeUnpacked, which fills the cap; the
        // extra byte is dropped, 10 bytes reach take, and the result is OverCap. If the part had
        // exactly 10 more bytes, the next call asks for 1, gets 0 and ends normally.
        const zip_int64_t got = zip_fread(file.get(), piece.data(), want);
        if (got < 0) {
            return {Outcome::Damaged,
                    "the part " + quoted + " is damaged: " + FileErrorText(file.get())};
        }
        if (got == 0) return {};
        std::string_view bytes(piece.data(), static_cast<std::size_t>(got));
        const bool overCap = !budget.TakeUnpacked(bytes.size());
        if (overCap) bytes = bytes.substr(0, bytes.size() - 1);
        // When take returns false the read ends as Stopped; an empty piece is never handed on.
        if (!bytes.empty() && !take(bytes)) return {Outcome::Stopped, {}};
        if (overCap) return {Outcome::OverCap, {}};
    }
}

// The outcome of ReadPart is ignored. A missing part gives an empty string, and a damaged or
// over-cap part gives what was gathered, which is at most maxBytes bytes.
std::string ZipArchive::ReadSmallPart(std::string_view name, std::size_t maxBytes) const {
    DocumentLimits limits;
    limits.maxUnpackedBytes = maxBytes;
    ReadingBudget budget(limits);
    std::string text;
    ReadPart(name, budget, [&text](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    return text;
}

}  // namespace tolvane
