#include "ui/pages/KeywordsPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/LinkLabel.h"
#include "ui/SettingFields.h"
#include "ui/pages/PageKit.h"

namespace tolvane {

KeywordsPage::KeywordsPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    QGroupBox* words = MakeGroup(QStringLiteral("Search for E-mails on pages"), this);
    auto* wordsGrid = new QGridLayout(words);
    int row = 0;
    for (SettingKey key : {SettingKey::AllWords, SettingKey::ExactPhrase, SettingKey::AnyWords,
                           SettingKey::WithoutWords, SettingKey::ResultsFromSite}) {
        AddCaptionedField(*wordsGrid, row++, key, words);
    }
    // The site field's label goes on with an example.
    auto* siteLabel = static_cast<QLabel*>(wordsGrid->itemAtPosition(row - 1, 0)->widget());
    siteLabel->setText(siteLabel->text() + QStringLiteral(" (e.g. site.com)"));
    wordsGrid->setColumnStretch(1, 1);
    left->addWidget(words);

    auto* lower = new QHBoxLayout;
    QGroupBox* engines = MakeGroup(QStringLiteral("Search engines"), this);
    auto* enginesGrid = new QGridLayout(engines);
    engine = static_cast<QComboBox*>(
        MakeSettingField(SettingKey::EngineChoice, engines, QStringLiteral("Search engines")));
    enginesGrid->addWidget(engine, 0, 0, 1, 2);
    AddCaptionedField(*enginesGrid, 1, SettingKey::ResultPageCount, engines);
    // Both as narrow as their longest item (nine letters, four digits), so that the depth
    // beside them shows its item whole at the window's smallest width beside the logo.
    engine->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    engine->setMinimumContentsLength(9);
    if (auto* pages = engines->findChild<QComboBox*>(QStringLiteral("ComboBox8"))) {
        pages->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        pages->setMinimumContentsLength(4);
    }
    lower->addWidget(engines);

    QGroupBox* limits = MakeGroup(QStringLiteral("Search limitations"), this);
    auto* limitsGrid = new QGridLayout(limits);
    AddCaptionedField(*limitsGrid, 0, SettingKey::KeywordsDepth, limits);
    limitsGrid->addWidget(MakeSettingField(SettingKey::KeywordsUseUrlFilter, limits), 1, 0, 1, 2);
    limitsGrid->setColumnStretch(1, 1);
    lower->addWidget(limits, 1);
    left->addLayout(lower);
    left->addStretch();
    page->addLayout(left, 1);

    // The panel beside the groups: "Clear all" at its top left and the engine's logo, the
    // logo's box kept centred in the panel.
    logoPanel = new QWidget(this);
    logoPanel->setObjectName(QStringLiteral("LogoPanel"));
    logoPanel->setMinimumWidth(kLogoWidth);
    auto* panelLayout = new QVBoxLayout(logoPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    clearAll = new LinkLabel(QStringLiteral("Clear all"), logoPanel);
    panelLayout->addWidget(clearAll, 0, Qt::AlignLeft | Qt::AlignTop);
    panelLayout->addStretch();
    // The box is placed by CentreLogo, not by the panel's layout.
    logo = new QLabel(logoPanel);
    logo->setObjectName(QStringLiteral("EngineLogo"));
    logo->setAccessibleName(QStringLiteral("Search engine logo"));
    logo->setFrameShape(QFrame::Box);
    logo->setFixedSize(kLogoWidth, kLogoHeight);
    logo->setScaledContents(true);
    logoPanel->installEventFilter(this);
    CentreLogo();
    page->addWidget(logoPanel);
}

void KeywordsPage::CentreLogo() {
    logo->move(logoPanel->width() / 2 - logo->width() / 2,
               logoPanel->height() / 2 - logo->height() / 2);
}

bool KeywordsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == logoPanel && event->type() == QEvent::Resize) CentreLogo();
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvane
