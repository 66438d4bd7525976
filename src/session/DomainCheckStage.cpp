#include "session/DomainCheckStage.h"

namespace tolvane {

DomainCheckStage::DomainCheckStage(const MailDomainCheckerFactory& makeChecker,
                                   StatusListener onStatus)
    : checker_(makeChecker()), onStatus_(std::move(onStatus)) {
}

void DomainCheckStage::Check(std::string_view address) {
    ++waiting_;
    // The checker goes with the stage, and a look-up not answered by then is never answered.
    checker_->Check(address.substr(address.rfind('@') + 1),
                    [this, address = std::string(address)](MailDomainStatus status) {
                        --waiting_;
                        onStatus_(address, status);
                    });
}

}  // namespace tolvane
