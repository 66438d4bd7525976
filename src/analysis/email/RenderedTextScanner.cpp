#include "analysis/email/RenderedTextScanner.h"

#include "analysis/Ascii.h"
#include "analysis/html/ByteScan.h"

namespace tolvane {

namespace {

constexpr unsigned char kNoBreakSpaceLead = 0xC2;
constexpr unsigned char kNoBreakSpaceTrail = 0xA0;

// The words a bracket may hold, in lower case.
constexpr std::string_view kAt = "at";
constexpr std::string_view kDot = "dot";
constexpr std::string_view kD0t = "d0t";

char ClosingBracketOf(char open) {
    switch (open) {
        case '[':
            return ']';
        case '(':
            return ')';
        case '<':
            return '>';
        default:
            return '}';
    }
}

bool IsByte(const char* p, unsigned char value) {
    return static_cast<unsigned char>(*p) == value;
}

// The start of the white space (ASCII white space and no-break spaces) that ends [begin, end).
const char* StartOfTrailingSpace(const char* begin, const char* end) {
    while (end > begin) {
        if (IsAsciiWhitespace(end[-1])) {
            --end;
        } else if (end - begin >= 2 && IsByte(end - 1, kNoBreakSpaceTrail) &&
                   IsByte(end - 2, kNoBreakSpaceLead)) {
            end -= 2;
        } else {
            break;
        }
    }
    return end;
}

}  // namespace

RenderedTextScanner::RenderedTextScanner(EmailStreamScanner::OnAddress onAddress)
    : scanner_(onAddress), spelledFinder_(std::move(onAddress)) {
}

RenderedTextScanner::FormProgress RenderedTextScanner::StepForm(Form& form, char byte) {
    const std::string_view letters(form.letters, form.letterCount);
    const bool complete = EqualsIgnoringAsciiCase(letters, kAt) ||
                          EqualsIgnoringAsciiCase(letters, kDot) ||
                          EqualsIgnoringAsciiCase(letters, kD0t);
    if (form.step != FormStep::Word || complete) {
        if (IsAsciiWhitespace(byte)) {
            if (form.step == FormStep::Word) form.step = FormStep::AfterWord;
            return FormProgress::Going;
        }
        if (form.step != FormStep::BeforeWord) {
            return byte == form.close ? FormProgress::Matched : FormProgress::Failed;
        }
    }
    // A letter that continues "at", "dot" or "d0t".
    const char lower = ToAsciiLower(byte);
    for (const std::string_view word : {kAt, kDot, kD0t}) {
        if (letters.size() < word.size() && word[letters.size()] == lower &&
            EqualsIgnoringAsciiCase(letters, word.substr(0, letters.size()))) {
            form.letters[form.letterCount++] = byte;
            form.step = FormStep::Word;
            return FormProgress::Going;
        }
    }
    return FormProgress::Failed;
}

void RenderedTextScanner::ScanBatch() {
    scanner_.Feed(batch_);
    // No spelled address reaches across a break either.
    spelledFinder_.Feed(batch_, breaks_);
    batch_.clear();
    breaks_.clear();
}

void RenderedTextScanner::Pass(std::string_view text) {
    if (text.empty()) return;
    if (spaceHeld_) {
        spaceHeld_ = false;
        PassByte(' ');
    }
    passedSinceBreak_ = true;
    if (batch_.size() + text.size() > kBatchBytes && !batch_.empty()) ScanBatch();
    if (text.size() >= kBatchBytes) {
        scanner_.Feed(text);
        spelledFinder_.Feed(text);
    } else {
        batch_.append(text);
    }
}

void RenderedTextScanner::PassByte(char byte) {
    passedSinceBreak_ = true;
    if (batch_.size() >= kBatchBytes) ScanBatch();
    batch_ += byte;
}

// Any byte that is no address character parts the words on its two sides alike, so one space
// stands for it.
void RenderedTextScanner::PassSeparator() {
    spaceHeld_ = false;
    PassByte(' ');
}

void RenderedTextScanner::PassFormResult(const Form& form) {
    spaceHeld_ = false;
    PassByte(form.letterCount == kAt.size() ? '@' : '.');
}

// A bracket that turned out to hold no "at" or "dot": its letters are text after all, after a
// space for the bracket (and the white space around it).
void RenderedTextScanner::PassHeldForm() {
    PassSeparator();
    Pass(std::string_view(form_.letters, form_.letterCount));
    if (form_.step == FormStep::AfterWord) PassSeparator();
    form_ = Form{};
}

void RenderedTextScanner::Feed(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        switch (phase_) {
            case Phase::Text:
                p = ScanText(p, end);
                break;
            case Phase::Form:
                p = ContinueForm(p, end);
                break;
            case Phase::AfterForm:
                p = SkipSpaceAfterForm(p, end);
                break;
        }
    }
}

// Passes text on in runs up to each bracket that begins a bracketed word; returns where the
// phase changed, or end.
const char* RenderedTextScanner::ScanText(const char* p, const char* end) {
    if (leadByteHeld_) {
        leadByteHeld_ = false;
        if (IsByte(p, kNoBreakSpaceTrail)) {
            spaceHeld_ = true;
            ++p;
        } else {
            PassSeparator();
        }
    }
    const char* const runStart = p;
    for (;;) {
        const char* const open = html::FindAnyOf4(p, end, '[', '(', '{', '<');
        if (open == end) break;
        Form form{ClosingBracketOf(*open)};
        const char* q = open + 1;
        FormProgress progress = FormProgress::Going;
        while (q < end && progress == FormProgress::Going)
            progress = StepForm(form, *q++);
        if (progress == FormProgress::Failed) {
            p = open + 1;
            continue;
        }
        // A bracketed word, or one that the next piece may finish: the white space before the
        // bracket goes with it.
        const char* const spaceStart = StartOfTrailingSpace(runStart, open);
        Pass(std::string_view(runStart, static_cast<std::size_t>(spaceStart - runStart)));
        spaceHeld_ = false;
        if (progress == FormProgress::Matched) {
            PassFormResult(form);
            phase_ = Phase::AfterForm;
            return q;
        }
        form_ = form;
        phase_ = Phase::Form;
        return end;
    }
    // White space at the end of the piece waits: a bracketed word may begin the next one. So
    // does a last byte that may begin a no-break space.
    const char* tail = end;
    if (tail > runStart && IsByte(tail - 1, kNoBreakSpaceLead)) {
        leadByteHeld_ = true;
        --tail;
    }
    const char* const spaceStart = StartOfTrailingSpace(runStart, tail);
    Pass(std::string_view(runStart, static_cast<std::size_t>(spaceStart - runStart)));
    if (spaceStart < tail) spaceHeld_ = true;
    return end;
}

const char* RenderedTextScanner::ContinueForm(const char* p, const char* end) {
    for (; p < end; ++p) {
        const FormProgress progress = StepForm(form_, *p);
        if (progress == FormProgress::Going) continue;
        if (progress == FormProgress::Matched) {
            PassFormResult(form_);
            form_ = Form{};
            phase_ = Phase::AfterForm;
            return p + 1;
        }
        // The byte that ended it is read again as text: it may begin a bracketed word itself.
        PassHeldForm();
        phase_ = Phase::Text;
        return p;
    }
    return end;
}

const char* RenderedTextScanner::SkipSpaceAfterForm(const char* p, const char* end) {
    if (leadByteHeld_) {
        leadByteHeld_ = false;
        if (!IsByte(p, kNoBreakSpaceTrail)) {
            PassSeparator();
            phase_ = Phase::Text;
            return p;
        }
        ++p;
    }
    while (p < end) {
        if (IsAsciiWhitespace(*p)) {
            ++p;
        } else if (IsByte(p, kNoBreakSpaceLead) && p + 1 == end) {
            leadByteHeld_ = true;
            return end;
        } else if (IsByte(p, kNoBreakSpaceLead) && IsByte(p + 1, kNoBreakSpaceTrail)) {
            p += 2;
        } else {
            phase_ = Phase::Text;
            return p;
        }
    }
    return end;
}

void RenderedTextScanner::Break() {
    if (phase_ == Phase::Form) PassHeldForm();
    phase_ = Phase::Text;
    spaceHeld_ = false;
    leadByteHeld_ = false;
    if (passedSinceBreak_) {
        PassByte(' ');
        breaks_.push_back(batch_.size());
    }
    passedSinceBreak_ = false;
}

void RenderedTextScanner::Finish() {
    Break();
    ScanBatch();
    spelledFinder_.Break();
    scanner_.Finish();
}

void RenderedTextScanner::Reset() {
    batch_.clear();
    breaks_.clear();
    spelledFinder_.Reset();
    scanner_.Reset();
    phase_ = Phase::Text;
    spaceHeld_ = false;
    leadByteHeld_ = false;
    passedSinceBreak_ = false;
    form_ = Form{};
}

}  // namespace tolvane
