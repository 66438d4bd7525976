#pragma once

namespace tolvane {

// libcurl's process-wide set-up. The program makes one before any CurlMulti and keeps it until
// the last one is gone; libcurl wants this done once, before any other thread exists.
class CurlGlobal {
  public:
    CurlGlobal();
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

    // False when libcurl could not set itself up (then secure transfers are likely to fail).
    bool Ready() const { return ready_; }

  private:
    bool ready_ = false;
};

}  // namespace tolvane
