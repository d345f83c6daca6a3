/*
 * Draws one row of the voice-command list and hands its edit and delete clicks back to the owner
 * through the stored actions. The constructor builds every child once and ends with
 * setModel(nullptr), so a fresh cell is empty until a record arrives. setModel then chooses, by
 * the record's type, between the plain target label and the read-only shortcut recorder.
 * layoutViews runs on each resize and places the children from fixed constants; the target column
 * takes whatever width is left before the buttons.
 */
#include "CommandWordCellView.h"

#include "CommandRecords.h"
#include "ShortcutAction.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/ShortcutRecorder.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "drawing/TextDirection.h"
#include "popup/VoiceArtwork.h"
#include "sqlite/QXVoiceCommandItem.h"

#include <QLabel>
#include <QPixmap>

namespace {
// Horizontal space between the icon, the word column and the target column.
constexpr int kGap = 15;
constexpr int kDeleteRight = 20;
constexpr int kButtonGap = 5;
constexpr int kContentToEdit = 10;
// The typeIndex that marks a shortcut command; such a row shows the recorder in place of the
// target text.
constexpr int kShortcutsType = 3;
const QColor kTextColor(38, 12, 12);

// Both text columns share this font, colour and right elision, so they look alike and a long text
// ends in an ellipsis instead of running under the buttons.
QXLabel *rowLabel(QWidget *parent)
{
    auto *label = new QXLabel(parent);
    label->setFont(qxSystemFont(16));
    label->setTextColor(kTextColor);
    label->setElideMode(Qt::ElideRight);
    return label;
}

// A button that shows only the named image, with no title.
QXButton *imageButton(QWidget *parent, const QString &image)
{
    auto *button = new QXButton(parent);
    button->setImage(QPixmap::fromImage(namedImage(image)));
    return button;
}
} // namespace

CommandWordCellView::CommandWordCellView(QWidget *parent) : QXBaseView(parent)
{
    // Runs before any image in this cell is looked up by name.
    registerVoiceArtwork();
    m_typeImageView = new QLabel(this);
    m_typeImageView->setScaledContents(true);
    // Clicks on the icon fall through to the row beneath it.
    m_typeImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_wordLabel = rowLabel(this);
    m_contentLabel = rowLabel(this);
    // Display only: the list is no place to change a command's shortcut. The chord
    // stands where the column's other targets start.
    m_shortcutsView = new ShortcutRecorder(nullptr, this);
    m_shortcutsView->setReadOnly(true);
    m_shortcutsView->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The user's words and targets, each in its own direction, on one line.
    for (QXLabel *label : {m_wordLabel, m_contentLabel})
        textdirection::setShowsOwnText(*label);
    QXLabel::alignAsOneRow({m_wordLabel, m_contentLabel});
    m_editBtn = imageButton(this, QStringLiteral("4_command_edit_gray_icon"));
    m_delBtn = imageButton(this, QStringLiteral("4_command_delete_icon"));
    // Both handlers check the record and the action, so a click on an empty row, or before the
    // owner has set an action, does nothing.
    connect(m_editBtn, &QXButton::clicked, this, [this] {
        if (m_model && m_edit)
            m_edit(m_model);
    });
    connect(m_delBtn, &QXButton::clicked, this, [this] {
        if (m_model && m_delete)
            m_delete(m_model);
    });
    // Starts in the empty state, with every child hidden and the texts cleared.
    setModel(nullptr);
}

void CommandWordCellView::setRow(int row)
{
    // Read only through row(); nothing else in this file uses it.
    m_row = row;
    m_editBtn->setObjectName(QStringLiteral("row%1.edit").arg(row));
    m_delBtn->setObjectName(QStringLiteral("row%1.delete").arg(row));
}

void CommandWordCellView::setModel(std::shared_ptr<QXVoiceCommandItem> model)
{
    m_model = std::move(model);
    const bool shown = m_model != nullptr;
    // A row is a shortcut row only if it has a record whose typeIndex equals kShortcutsType; a
    // null record never counts as one.
    const bool shortcut = shown && m_model->typeIndex() == kShortcutsType;
    m_typeImageView->setVisible(shown);
    m_wordLabel->setVisible(shown);
    // The target label and the recorder share one rectangle, so at most one of them is visible.
    m_contentLabel->setVisible(shown && !shortcut);
    m_shortcutsView->setVisible(shortcut);
    m_editBtn->setVisible(shown);
    m_delBtn->setVisible(shown);
    // On null the texts and the chord are cleared as well as hidden, so nothing of the previous
    // record stays in the children.
    if (!shown) {
        m_wordLabel->clear();
        m_contentLabel->clear();
        m_shortcutsView->setValue(std::nullopt);
        return;
    }
    m_typeImageView->setPixmap(QPixmap::fromImage(namedImage(commandTypeIconName(*m_model))));
    // A missing word or target shows as an empty string.
    m_wordLabel->setText(m_model->customCmd.value_or(QString()));
    // Set for shortcut rows too, where the label stays hidden.
    m_contentLabel->setText(m_model->customName.value_or(QString()));
    // A target that is not a shortcut's JSON shows an empty recorder (logged by parse).
    m_shortcutsView->setValue(shortcut ? ShortcutAction::parse(m_model->customName.value_or(QString())) : std::nullopt);
}

void CommandWordCellView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    layoutViews();
}

void CommandWordCellView::layoutViews()
{
    const int h = height();
    // Centred vertically: on a 60-pixel row the icon sits at y = (60 - 24) / 2 = 18.
    m_typeImageView->setGeometry(kIconX, (h - kIconSize) / 2, kIconSize, kIconSize);
    const int wordX = kIconX + kIconSize + kGap;
    m_wordLabel->setGeometry(wordX, (h - kLabelHeight) / 2, kWordWidth, kLabelHeight);
    // The buttons are placed from the right edge. On a 600-wide row, delete starts at 600 - 20 -
    // 40 = 540 and edit at 540 - 5 - 40 = 495.
    const int delX = width() - kDeleteRight - kButtonSize;
    const int editX = delX - kButtonGap - kButtonSize;
    m_delBtn->setGeometry(delX, (h - kButtonSize) / 2, kButtonSize, kButtonSize);
    m_editBtn->setGeometry(editX, (h - kButtonSize) / 2, kButtonSize, kButtonSize);
    // On that row wordX = 20 + 24 + 15 = 59, so contentX = 59 + 120 + 15 = 194 and the target is
    // 495 - 10 - 194 = 291 wide. std::max keeps the width at zero on a row too narrow for it.
    const int contentX = wordX + kWordWidth + kGap;
    m_contentLabel->setGeometry(contentX, (h - kLabelHeight) / 2, std::max(0, editX - kContentToEdit - contentX),
                                kLabelHeight);
    // Copies the label's rectangle, so it has to follow the label's setGeometry.
    m_shortcutsView->setGeometry(m_contentLabel->geometry());
}
