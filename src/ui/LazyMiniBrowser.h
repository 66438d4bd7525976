#pragma once

#include <functional>

#include "ui/MiniBrowser.h"

namespace tolvane {

// The mini browser made at its first launch and kept for the rest of the run. A web engine
// costs a third of a second and tens of megabytes at start, and most runs never log in.
class LazyMiniBrowser : public MiniBrowser {
  public:
    // Makes the browser; called once, at the first launch. The browser it returns must outlive
    // this object (the window owns it).
    using Maker = std::function<MiniBrowser&()>;

    explicit LazyMiniBrowser(Maker make) : make_(std::move(make)) {}

    void Launch() override { Browser().Launch(); }
    void SetCookieListener(CookieListener listener) override;
    bool Made() const { return made_ != nullptr; }

  private:
    MiniBrowser& Browser();

    Maker make_;
    MiniBrowser* made_ = nullptr;
    CookieListener listener_;
};

}  // namespace tolvane
