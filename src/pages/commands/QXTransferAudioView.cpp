/*
 * Runs transcription of one audio file at a time and lists past jobs from a database table. The
 * user gives an audio path, typed or picked, and an output path, either chosen through save-as or
 * built from the audio's name in the TransferAudio folder. When startTransferAudio is called, it
 * stores a running job keyed by its start second, hands the file to the transfer hook and starts
 * recognition. When recognition ends for that job, speechManagerRecognitionStatusChangeEndAsr
 * writes the transcript, updates the job's row and clears m_current; while m_current is set, the
 * start button refuses another job. Each row cell shows a progress ring while its job runs and an
 * open button after it ends, and takes progress updates straight from the speech service.
 */
#include "QXTransferAudioView.h"

#include "DataPaths.h"
#include "HRVLocalizedString.h"
#include "PZLog.h"
#include "QXUserInfoData.h"
#include "Scheduler.h"
#include "asr/IAsrService.h"
#include "controls/QXButton.h"
#include "controls/QXLabel.h"
#include "controls/QXTextField.h"
#include "desktop/FilePicker.h"
#include "drawing/KitAppearance.h"
#include "drawing/NamedImage.h"
#include "drawing/TextDirection.h"
#include "platform/IFileRevealer.h"
#include "services/IErrorAlert.h"
#include "sqlite/WQSSqliteOperation.h"
#include "views/RWProgressView.h"
#include "views/RowList.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScrollBar>

#include <algorithm>

namespace {
// The margin from the page edges; also the top of the path row.
constexpr int kSide = 20;
// The height of the path box and the browse button.
constexpr int kBoxHeight = 20;
// The least widths of the browse and start buttons; a longer caption widens them in relayout.
constexpr int kBrowseWidth = 50;
constexpr int kStartWidth = 60;
constexpr int kStartGap = 10;    // the least between the save-as and the start buttons
constexpr int kTitlePadding = 4; // between a pill button's title and its rounded ends
const QColor kGrey(112, 112, 112);
const QColor kPlaceholderGrey(204, 204, 204);
const QColor kButtonColor(17, 17, 18);
const QColor kListColor(28, 28, 29);

// A thin rounded frame, used around the path field and around the list.
QWidget *box(QWidget *parent)
{
    auto *view = new QXBaseView(parent);
    view->setLayerBorder(kGrey, 1);
    view->setLayerCornerRadius(8);
    return view;
}

// A dark button that never takes keyboard focus; the corner radius is given per use, 15 for browse
// and 10 for start.
QXButton *darkButton(QWidget *parent, qreal radius)
{
    auto *button = new QXButton(parent);
    button->setLayerBackgroundColor(kButtonColor);
    button->setLayerCornerRadius(radius);
    button->setTitleColor(Qt::white);
    button->setFont(qxSystemFont(10));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The part of the file name before its first ".".
QString baseName(const QString &path)
{
    // For "/a/b/talk.v2.mp3" the name is "talk.v2.mp3" and the result is "talk".
    const QString name = path.section(QLatin1Char('/'), -1);
    return name.section(QLatin1Char('.'), 0, 0);
}
} // namespace

// --- one job ---

QXTransferAudioCellView::QXTransferAudioCellView(IAsrService *speech, platform::IFileRevealer *revealer,
                                                 QWidget *parent)
    : QWidget(parent), m_speech(speech), m_revealer(revealer)
{
    m_name = new QXLabel(this);
    m_name->setFont(qxSystemFont(14));
    m_name->setTextColor(Qt::white);
    // A path the user's files gave runs its own way, also in a right-to-left interface.
    textdirection::setShowsOwnText(*m_name);
    m_openBtn = new QXButton(this);
    m_openBtn->setImage(QPixmap::fromImage(namedImage(QStringLiteral("person_open_icon"))));
    // Copies the button's style and zeroes only the border, keeping the rest.
    LayerStyle flat = m_openBtn->layerStyle();
    flat.borderWidth = 0;
    m_openBtn->setLayerStyle(flat);
    m_openBtn->setFixedSize(20, 20);
    m_openBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_openBtn, &QXButton::clicked, this, &QXTransferAudioCellView::openBtnClicked);
    m_progressBtn = new RWProgressView(this);
    m_progressBtn->setImage(QPixmap::fromImage(namedImage(QStringLiteral("person_btn_zanting"))));
    m_progressBtn->setProgressLineWidth(2);
    m_progressBtn->setBackgroundLineWidth(2);
    m_progressBtn->setFixedSize(20, 20);
    m_progressBtn->setFocusPolicy(Qt::NoFocus);
    // Registered to receive progress; the destructor removes this cell again before it goes.
    if (m_speech)
        m_speech->addStatusListener(this);
    // Starts with no job, so both buttons are hidden.
    setModel(std::nullopt);
}

QXTransferAudioCellView::~QXTransferAudioCellView()
{
    if (m_speech)
        m_speech->removeStatusListener(this);
}

void QXTransferAudioCellView::setModel(const std::optional<QXTransferAudioModel> &model)
{
    // The ring resets only when the job changes. A reload that gives the same idStr keeps the ring
    // where it was, while a new job or an empty row starts it from 0.
    const bool sameJob = model && m_model && model->idStr == m_model->idStr;
    m_model = model;
    if (!sameJob)
        m_progressBtn->setProgress(0);
    // Status 0 marks a running job and shows the ring; any other status shows the open button, and
    // an empty row shows neither.
    const bool running = model && model->status == 0;
    m_progressBtn->setVisible(running);
    m_openBtn->setVisible(model && !running);
    relayout();
}

void QXTransferAudioCellView::relayout()
{
    const QString path = m_model ? m_model->path.value_or(QString()) : QString();
    // The name runs from x = 5 to 40 pixels before the right edge, in an 18-high strip 5 above the
    // bottom; on a 300-wide cell it is 255 wide.
    const int nameWidth = std::max(0, width() - 5 - 40);
    m_name->setGeometry(5, height() - 5 - 18, nameWidth, 18);
    // Elided in the middle so both ends of the path stay visible, with the full path in the
    // tooltip. The label's padding on both sides comes off the width first.
    m_name->setText(m_name->fontMetrics().elidedText(path, Qt::ElideMiddle, nameWidth - 2 * QXLabel::kTextPadding));
    m_name->setToolTip(path);
    // Both buttons share one spot, 8 from the right and centred; setModel keeps at most one of
    // them visible.
    m_openBtn->move(width() - 8 - 20, (height() - 20) / 2);
    m_progressBtn->move(width() - 8 - 20, (height() - 20) / 2);
}

void QXTransferAudioCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void QXTransferAudioCellView::openBtnClicked()
{
    // Needs a record with a path and a revealer; otherwise the click does nothing.
    if (m_model && m_model->path && m_revealer)
        m_revealer->reveal(*m_model->path);
}

void QXTransferAudioCellView::speechManagerRecognitionUpdateTransferProgress(double progress,
                                                                             const QXTransferAudioModel &job)
{
    // Updates for another job, or with no or an empty idStr, are ignored, so only the cell showing
    // the matching job moves its ring.
    if (!m_model || !job.idStr || job.idStr->isEmpty() || job.idStr != m_model->idStr)
        return;
    m_progressBtn->setProgress(progress, true);
}

// --- the page ---

QXTransferAudioView::QXTransferAudioView(Deps deps, QWidget *parent) : QXBaseView(parent), m_deps(std::move(deps))
{
    configUI();
    configTitle();
    // The job table is made on the next turn of the event loop, after the first
    // listing (which finds nothing on a fresh database).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_deps.table)
                return;
            QString error;
            // A failure here is only logged.
            if (!m_deps.table->createTableWithtableName<QXTransferAudioModel>(QString::fromLatin1(kTableName), {},
                                                                              &error))
                qxWarning("transfer") << "the job table could not be made:" << error;
        },
        Qt::QueuedConnection);
}

QXTransferAudioView::~QXTransferAudioView()
{
    // startTransferAudio registers the page as a listener; it is taken off here.
    if (m_deps.speech)
        m_deps.speech->removeStatusListener(this);
}

QString QXTransferAudioView::folder() const
{
    // An empty root in Deps falls back to DataPaths::dataRoot(); the job files go in its
    // TransferAudio subfolder.
    const QString root = m_deps.root.isEmpty() ? DataPaths::dataRoot() : m_deps.root;
    return QDir(root).filePath(QStringLiteral("TransferAudio"));
}

void QXTransferAudioView::configUI()
{
    setLayerBackgroundColor(kListColor);
    m_pathView = box(this);
    m_pathTextField = new QXTextField(m_pathView);
    m_pathTextField->setFont(qxSystemFont(12));
    // Grey placeholder and white text, to read on the dark page.
    QPalette field = m_pathTextField->palette();
    field.setColor(QPalette::PlaceholderText, kPlaceholderGrey);
    field.setColor(QPalette::Text, Qt::white);
    m_pathTextField->setPalette(field);

    m_browseBtn = darkButton(this, 15);
    m_browseBtn->setObjectName(QStringLiteral("browse"));
    connect(m_browseBtn, &QXButton::clicked, this, &QXTransferAudioView::browseBtnClicked);

    m_defaultPathLabel = new QXLabel(this);
    m_defaultPathLabel->setFont(qxSystemFont(12));
    m_defaultPathLabel->setTextColor(kPlaceholderGrey);
    // Plain text, so no character in a translation is read as markup.
    m_defaultPathLabel->setTextFormat(Qt::PlainText);

    m_saveAsBtn = new QXButton(this);
    m_saveAsBtn->setObjectName(QStringLiteral("saveAs"));
    m_saveAsBtn->setFont(qxSystemFont(12));
    m_saveAsBtn->setTitleColor(QColor(0, 175, 204));
    LayerStyle flat = m_saveAsBtn->layerStyle();
    flat.borderWidth = 0;
    m_saveAsBtn->setLayerStyle(flat);
    m_saveAsBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_saveAsBtn, &QXButton::clicked, this, &QXTransferAudioView::saveAsBtnClicked);

    m_startTransferBtn = darkButton(this, 10);
    m_startTransferBtn->setObjectName(QStringLiteral("start"));
    connect(m_startTransferBtn, &QXButton::clicked, this, &QXTransferAudioView::startTransferBtnClicked);

    m_listView = box(this);
    m_list = new RowList(m_listView);
    m_list->setRowHeight(kRowHeight);
    // No least number of rows for this list, so an empty job table shows an empty list.
    m_list->setMinRows(0);
    m_list->setLook({kListColor, kListColor, kGrey});
    // The list's own ground past the last row is the page's dark, too.
    QPalette ground = m_list->palette();
    ground.setColor(QPalette::Window, kListColor);
    ground.setColor(QPalette::Base, kListColor);
    m_list->setPalette(ground);
    m_list->viewport()->setPalette(ground);
    m_list->viewport()->setAutoFillBackground(true);
    if (m_list->widget())
        m_list->widget()->setPalette(ground);
    // count and fill both read m_dataArray, so the list shows the array as it was at its last
    // reload.
    RowList::Source source;
    source.count = [this] { return int(m_dataArray.size()); };
    source.makeCell = [this](QWidget *row) -> QWidget * {
        return new QXTransferAudioCellView(m_deps.speech, m_deps.revealer, row);
    };
    source.fill = [this](QWidget *cell, int row) {
        auto *view = static_cast<QXTransferAudioCellView *>(cell);
        // A row past the end of the array gets no model, which hides both buttons.
        view->setModel(row < m_dataArray.size() ? std::optional(m_dataArray.at(row)) : std::nullopt);
    };
    m_list->setSource(std::move(source));
}

void QXTransferAudioView::configTitle()
{
    m_browseBtn->setTitle(hrvAppLocalizedString(QStringLiteral("浏览")));
    m_saveAsBtn->setTitle(hrvAppLocalizedString(QStringLiteral("另存为")));
    m_startTransferBtn->setTitle(hrvAppLocalizedString(QStringLiteral("开始转写")));
    m_pathTextField->setPlaceholderText(hrvAppLocalizedString(QStringLiteral("请输入音频路径…")));
    // The pause before the save-as button is written as each language writes it ("،" in Arabic, a space in Thai).
    m_defaultPathLabel->setText(hrvAppLocalizedString(QStringLiteral("%1%2,"))
                                    .arg(hrvAppLocalizedString(QStringLiteral("默认存储路径为")),
                                         hrvAppLocalizedString(QStringLiteral("Document"))));
    // relayout measures the new captions before the list is filled.
    relayout();
    getTransferList();
}

void QXTransferAudioView::relayout()
{
    const int w = width();
    // A translated caption longer than the Chinese one widens its button.
    const int browseWidth = std::max(kBrowseWidth, m_browseBtn->widthShowingWhole(m_browseBtn->title(), kTitlePadding));
    const int startWidth =
        std::max(kStartWidth, m_startTransferBtn->widthShowingWhole(m_startTransferBtn->title(), kTitlePadding));
    // Browse sits kSide from the right edge and the path box fills from kSide to 15 pixels before
    // it. On an 800-wide page with a 50-wide browse button, browseX = 730 and boxWidth = 730 - 15
    // - 20 = 695.
    const int browseX = w - kSide - browseWidth;
    const int boxWidth = std::max(0, browseX - 15 - kSide);
    m_pathView->setGeometry(kSide, kSide, boxWidth, kBoxHeight);
    // The field sits 10 pixels in from the frame's sides and 2 from its top and bottom.
    m_pathTextField->setGeometry(10, 2, std::max(0, boxWidth - 20), kBoxHeight - 4);
    m_browseBtn->setGeometry(browseX, kSide, browseWidth, kBoxHeight);
    const int labelTop = kSide + kBoxHeight + 8;
    // Save-as is as wide as its title plus 10.
    const int saveWidth = m_saveAsBtn->fontMetrics().horizontalAdvance(m_saveAsBtn->title()) + 10;
    // The start button's right edge lines up with the path box's right edge; with the numbers
    // above and a 60-wide button, startX = 20 + 695 - 60 = 655.
    const int startX = kSide + boxWidth - startWidth;
    // A folder line too long to leave the save-as button clear of the start button is
    // drawn a little smaller (the label fits its text to its width).
    const int labelWidth = std::min(m_defaultPathLabel->fontMetrics().horizontalAdvance(m_defaultPathLabel->text()) + 4,
                                    std::max(0, startX - kStartGap - saveWidth - kSide));
    m_defaultPathLabel->setGeometry(kSide, labelTop, labelWidth, 15);
    // Save-as follows the label directly, 2 pixels higher.
    m_saveAsBtn->setGeometry(kSide + labelWidth, labelTop - 2, saveWidth, 19);
    // The line and its button read as one sentence.
    m_defaultPathLabel->standOnBaseline(m_saveAsBtn->y() + m_saveAsBtn->titleBaseline());
    m_startTransferBtn->setGeometry(startX, labelTop - 3, startWidth, 20);
    // The list frame starts 15 below the 15-high folder line.
    const int listTop = labelTop + 15 + 15;
    // The frame spans from the path box's left edge to browse's right edge and leaves 20 at the
    // bottom.
    m_listView->setGeometry(kSide, listTop, std::max(0, browseX + browseWidth - kSide),
                            std::max(0, height() - listTop - 20));
    // The list sits 1 pixel inside the frame's border at the sides and 8 pixels in at the top and
    // bottom.
    m_list->setGeometry(m_listView->rect().adjusted(1, 8, -1, -8));
}

void QXTransferAudioView::resizeEvent(QResizeEvent *event)
{
    QXBaseView::resizeEvent(event);
    relayout();
}

QXTransferAudioCellView *QXTransferAudioView::cell(int row) const
{
    // qobject_cast gives null for a missing row or a widget of another type.
    return qobject_cast<QXTransferAudioCellView *>(m_list->cell(row));
}

void QXTransferAudioView::getTransferList()
{
    // Rebuilt on each call. A stored job is listed if its transcript file exists, or if it is the
    // running job, whose file is only written when it ends.
    m_dataArray.clear();
    if (m_deps.table) {
        const QList<QXTransferAudioModel> rows =
            m_deps.table->selectAllDataBaseWithtableName<QXTransferAudioModel>(QString::fromLatin1(kTableName));
        for (const QXTransferAudioModel &row : rows) {
            const bool fileThere = row.path && !row.path->isEmpty() && QFileInfo::exists(*row.path);
            // The running row must have status 0 and the same idStr as m_current.
            const bool running = row.status == 0 && m_current && row.idStr == m_current->idStr;
            if (fileThere || running)
                m_dataArray.append(row);
        }
    }
    // Reloads even without a table, which then shows an empty list.
    m_list->reload();
}

void QXTransferAudioView::showError(const QString &message)
{
    // The message goes through hrvAppLocalizedString here, so callers pass the untranslated text.
    if (m_deps.errors)
        m_deps.errors->showErrorMsg(hrvAppLocalizedString(message), QString());
}

void QXTransferAudioView::browseBtnClicked()
{
    if (!m_deps.files)
        return;
    FilePicker::Request request;
    // Only an existing .wav or .mp3 file can be picked; a cancelled pick gives no path and leaves
    // the field as it is.
    request.mode = FilePicker::Mode::ExistingFile;
    request.prompt = hrvAppLocalizedString(QStringLiteral("打开"));
    request.nameFilters = {QStringLiteral("*.wav *.mp3")};
    m_deps.files->pick(request, [self = QPointer<QXTransferAudioView>(this)](const std::optional<QString> &path) {
        if (self && path)
            self->m_pathTextField->setText(*path);
    });
}

void QXTransferAudioView::saveAsBtnClicked()
{
    const QString audio = m_pathTextField->text();
    // An empty path is refused with the same prompt the field shows as its placeholder.
    if (audio.isEmpty())
        return showError(QStringLiteral("请输入音频路径…"));
    if (!m_deps.files)
        return;
    FilePicker::Request request;
    request.mode = FilePicker::Mode::SaveFile;
    // The suggestion is the audio file's own name: "/x/talk.mp3" gives "talk.mp3".
    request.suggestedName = audio.section(QLatin1Char('/'), -1);
    m_deps.files->pick(request, [self = QPointer<QXTransferAudioView>(this)](const std::optional<QString> &path) {
        // The chosen path becomes the output, which startTransferBtnClicked then keeps.
        if (self && path)
            self->m_outputPath = *path;
    });
}

void QXTransferAudioView::startTransferBtnClicked()
{
    const QString audio = m_pathTextField->text();
    if (audio.isEmpty())
        return showError(QStringLiteral("请输入音频路径…"));
    // One job at a time: while m_current is set, another start is refused.
    if (m_current)
        return showError(QStringLiteral("正在转写,请稍后..."));
    // A save-as choice already made is kept. Otherwise the output goes to the TransferAudio
    // folder, named after the audio with a .wav ending, so "/x/talk.mp3" gives
    // "<folder>/talk.wav".
    if (!m_outputPath.isEmpty())
        return;
    DataPaths::ensureDir(folder());
    m_outputPath = QDir(folder()).filePath(baseName(audio) + QStringLiteral(".wav"));
}

QString QXTransferAudioView::transcriptPath(const QString &folder, const QString &outputPath)
{
    // The transcript takes the output's base name and the first free .txt name in the given
    // folder: with "talk.txt" and "talk_1.txt" present, it returns "talk_2.txt".
    const QString base = baseName(outputPath);
    const QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".txt"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.txt").arg(base).arg(n));
    return path;
}

// Jobs are keyed by their start second; one started in the same second as a stored one
// takes the next free second, so an update never reaches another job's row.
QString QXTransferAudioView::freeIdStr(QString idStr) const
{
    if (!m_deps.table)
        return idStr;
    QSet<QString> taken;
    for (const QXTransferAudioModel &row :
         m_deps.table->selectAllDataBaseWithtableName<QXTransferAudioModel>(QString::fromLatin1(kTableName)))
        if (row.idStr)
            taken.insert(*row.idStr);
    // Steps one second at a time past taken ids: with 1700000000 and 1700000001 stored, 1700000000
    // becomes 1700000002.
    while (taken.contains(idStr))
        idStr = QString::number(idStr.toLongLong() + 1);
    return idStr;
}

void QXTransferAudioView::startTransferAudio()
{
    DataPaths::ensureDir(folder());
    // The Deps clock supplies the time when there is one; otherwise the system's current time is
    // used.
    const QDateTime now = m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTime();
    QXTransferAudioModel job;
    job.idStr = freeIdStr(QString::number(now.toSecsSinceEpoch()));
    // The transcript path is fixed now, so the listing and the end handler use the same file.
    job.path = transcriptPath(folder(), m_outputPath);
    job.updateTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    job.status = 0;
    // Set before the insert, so the insert's callback already counts this job as running and lists
    // it although its file does not exist yet.
    m_current = job;
    if (m_deps.table)
        m_deps.table->insertDataBaseWithtableName(
            QString::fromLatin1(kTableName), job,
            [self = QPointer<QXTransferAudioView>(this)](bool success, const QString &error) {
                if (!self)
                    return;
                if (!success)
                    qxWarning("transfer") << "the job could not be stored:" << error;
                self->getTransferList();
                // Scrolls the list to its last row.
                self->m_list->scrollToRow(int(self->m_dataArray.size()) - 1);
            });
    if (m_deps.state)
        m_deps.state->setRecordStatus(2);
    if (!m_deps.speech)
        return;
    // Registered for the end of recognition; the destructor removes the page again.
    m_deps.speech->addStatusListener(this);
    // The file first: starting the recognition takes the queued chunks.
    if (m_deps.transferAudio)
        m_deps.transferAudio(m_outputPath, job);
    m_deps.speech->beginAsrIsTransferAudio(true, [](bool, const QString &, bool) {});
}

void QXTransferAudioView::speechManagerRecognitionStatusChangeEndAsr(const QString &text, bool success,
                                                                     const QXTransferAudioModel *job)
{
    // Only the running job's own end: a live recognition's text never goes into a
    // transcript, and an end with no job running leaves the user's choices alone.
    if (!m_current || !job || job->idStr != m_current->idStr)
        return;
    // Works on a copy, so m_current stays set until the table update reports back.
    QXTransferAudioModel ended = *m_current;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial transcript; the failure is logged and the job still ends.
    QSaveFile file(ended.path.value_or(QString()));
    // The transcript is a header line followed by the recognised text, encoded as UTF-8.
    const QByteArray content = QStringLiteral("识别结果\n%1").arg(text).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        qxWarning("transfer") << "the transcript could not be written to" << file.fileName() << ":"
                              << file.errorString();
    ended.result = text;
    // 1 for a successful recognition and 2 for a failed one; either way the job no longer counts
    // as running.
    ended.status = success ? 1 : 2;
    // m_current is cleared only in this callback, so the start button keeps refusing until the row
    // update is done; the listing that follows then shows the stored status.
    const auto finished = [self = QPointer<QXTransferAudioView>(this)](bool ok, const QString &error) {
        if (!self)
            return;
        if (!ok)
            qxWarning("transfer") << "the job could not be updated:" << error;
        self->m_current.reset();
        self->getTransferList();
    };
    // Without a table the job ends at once.
    if (m_deps.table)
        m_deps.table->updataTableWithtableName(QString::fromLatin1(kTableName), QStringLiteral("idStr"), ended,
                                               finished);
    else
        finished(true, {});
    // Cleared for the next job, so a start without a new save-as builds a fresh output path.
    m_outputPath.clear();
    m_pathTextField->clear();
    // Returns the record status to the 0 it is given here, after the 2 set when the job started.
    if (m_deps.state)
        m_deps.state->setRecordStatus(0);
}
