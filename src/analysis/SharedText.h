#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

namespace tolvane {

// An immutable text that many holders share: the rows found on one page hold one copy of its
// title and location between them, however long those are and however many rows there are.
class SharedText {
  public:
    SharedText() = default;
    SharedText(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    explicit SharedText(std::string_view text) : SharedText(std::string(text)) {}

    const std::string& str() const { return text_ != nullptr ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }
    void clear() { text_.reset(); }
    // Whether both hold the very same copy (not only equal texts).
    bool SharesWith(const SharedText& other) const { return text_ == other.text_; }

    template <typename Text>
    requires std::convertible_to<const Text&, std::string_view>
    friend bool operator==(const SharedText& a, const Text& b) {
        return a.str() == static_cast<std::string_view>(b);
    }

  private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text_;
};

}  // namespace tolvane
