// The window's side of the exchanges with the panel: the "Файл настроек" transfers, the key
// exchanges and the compare with the panel start a job on the exchange controller; the
// window follows its state and takes its results over when it has ended.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <memory>
#include <optional>

#include "dialogs/system_path.h"
#include "editors/key_editor.h"
#include "image/keys.h"
#include "mainwindow/exchange_journal.h"
#include "mainwindow/main_form.h"
#include "serial/port_names.h"

namespace r4 {

namespace {

const QString kStopExchange = QStringLiteral("Идет обмен с прибором. Прервать?");
const QString kWriteNotStopped = QStringLiteral(
    "Идет запись в прибор. Прервать ее нельзя: в приборе осталась бы половина настроек. "
    "Дождитесь окончания записи.");
const QString kEnding = QStringLiteral("Обмен заканчивается, прервать его уже нельзя.");
const QString kCancelTip = QStringLiteral("Прервать обмен с прибором (Esc)");
const QString kClosesAfter = QStringLiteral("Окно закроется, когда закончится обмен с прибором.");
const QString kCopying = QStringLiteral("Копия настроек перед записью…");
constexpr int kBlocks = 192;

// What the status bar keeps of an exchange once it is over.
QString exchangeEnding(const QString& activity, const QString& done, bool verified,
                       const LinkOutcome& outcome, const QString& port, qint64 elapsedMs) {
    if (outcome.status == LinkOutcome::Cancelled) return QStringLiteral("Обмен прерван");
    if (!outcome.ok()) {
        const QString message = QString::fromStdString(outcome.message);
        if (message.isEmpty()) return QStringLiteral("%1: не выполнено").arg(activity);
        return QStringLiteral("%1: ошибка. %2").arg(activity, message.section('\n', 0, 0));
    }
    const QString seconds = QLocale(QLocale::Russian).toString(elapsedMs / 1000.0, 'f', 1);
    QString text =
        QStringLiteral("%1 (%2) за %3 с").arg(done.isEmpty() ? activity : done, port, seconds);
    if (verified) text += QStringLiteral(", запись проверена");
    return text;
}

}  // namespace

bool TR4irevMainForm::exchange(const ExchangeKind& kind, ExchangeController::Job job,
                               std::function<void(const LinkOutcome&)> ending) {
    const bool started =
        exchanges_->start([this](TComPort& port) { comChoice_.applyTo(port); }, std::move(job),
                          [this, ending = std::move(ending)](const LinkOutcome& o) {
                              guarded([&] {
                                  afterExchange_ = {};
                                  if (ending) ending(o);
                                  exchangeEnded(o);
                              });
                          });
    if (!started) return false;  // one exchange at a time; a second request is dropped
    exchangeKind_ = kind;
    exchangePort_ = portName();
    exchangeClock_.start();
    exchangeNote_.clear();
    statusText_->setText(kind.activity + QStringLiteral("…"));
    return true;
}

void TR4irevMainForm::showExchangeState(ExchangeController::State state) {
    const bool running = state != ExchangeController::State::Idle;
    const bool offered = state == ExchangeController::State::Waiting;
    // Everything the user could change or start stays still while the line is busy.
    for (QWidget* w : std::initializer_list<QWidget*>{menuBar(), slotStrip_, gbParameter_,
                                                      cbAvtovziatie_, cbDisableRero_, cbDisableAC_})
        w->setEnabled(!running);
    if (running) {
        // The button takes the right end of the progress bar's row.
        progress_->setGeometry(0, 538, 792 - btnCancel_->width() - 2, 18);
        btnCancel_->show();
    } else {
        btnCancel_->hide();
        progress_->setGeometry(0, 538, 792, 18);
    }
    btnCancel_->setEnabled(offered);
    btnCancel_->setToolTip(offered                ? kCancelTip
                           : exchangeKind_.writes ? kWriteNotStopped
                                                  : kEnding);
    escCancel_->setEnabled(offered);
}

void TR4irevMainForm::showExchangeProgress(bool visible, int maximum, int position) {
    progress_->setMaximum(maximum);
    progress_->setValue(position);
    progress_->setVisible(visible);
    if (!visible || !exchanges_->running() || closeAfterExchange_) return;
    if (exchangeKind_.writes && maximum == kBlocks)
        statusText_->setText(QStringLiteral("%1: блок %2 из %3")
                                 .arg(exchangeKind_.activity)
                                 .arg(position + 1)
                                 .arg(kBlocks));
    else if (exchangeKind_.writes)
        statusText_->setText(copyingBeforeWrite_ ? kCopying : QStringLiteral("Проверка записи…"));
}

void TR4irevMainForm::exchangeEnded(const LinkOutcome& outcome) {
    statusText_->setText(exchangeEnding(exchangeKind_.activity, exchangeKind_.done,
                                        exchangeKind_.verified, outcome, exchangePort_,
                                        exchangeClock_.elapsed()) +
                         (exchangeNote_.isEmpty() ? QString() : ". " + exchangeNote_));
    progress_->hide();
    if (afterExchange_ && !closeAfterExchange_) {
        // Once the menus are back: it may start the next exchange.
        QTimer::singleShot(0, this, std::move(afterExchange_));
        afterExchange_ = {};
    } else if (!outcome.message.empty()) {
        QString text = QString::fromStdString(outcome.message);
        if (outcome.portFault) text += QLatin1Char('\n') + portLine();
        if (outcome.status == LinkOutcome::Failed || outcome.status == LinkOutcome::Mismatch)
            dialogs_->error(text);
        else
            dialogs_->message(text);
    }
    if (closeAfterExchange_) {
        closeAfterExchange_ = false;
        // After what the ending still had to show.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// The port as the user chose it, and the device it stands for: "Порт COM3 (/dev/ttyS2)".
QString TR4irevMainForm::portLine() const {
    const QString device = shownPath(ComPort_.DevicePath());
    const QString name = exchangePort_;
    return name == device ? QStringLiteral("Порт %1").arg(name)
                          : QStringLiteral("Порт %1 (%2)").arg(name, device);
}

void TR4irevMainForm::closeEvent(QCloseEvent* event) {
    if (!exchanges_->running()) {
        if (!mayDiscardWork()) {
            event->ignore();
            return;
        }
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeAfterExchange_) return;  // asked already; the window closes when it ends
    // Before a write's blocks the write can still be left undone: that is asked too.
    if (exchanges_->state() != ExchangeController::State::Waiting && !copyingBeforeWrite_) {
        // Blocks on the line, or the exchange's last steps: they run to their end.
        closeAfterExchange_ = true;
        statusText_->setText(kClosesAfter);
        return;
    }
    // Asked without waiting here: the exchange goes on meanwhile.
    dialogs_->ask(kStopExchange, [this](bool stop) {
        if (!stop || !exchanges_->running()) return;
        closeAfterExchange_ = true;
        if (stopBeforeWrite_) *stopBeforeWrite_ = true;
        exchanges_->cancel();
        statusText_->setText(kClosesAfter);
    });
}

ExchangeSite TR4irevMainForm::exchangeSite(const QString& file) const {
    ExchangeSite site;
    site.location = journalLocation();
    site.portName = portName().toStdString();
    site.device =
        comChoice_.adapter().empty() ? comDevicePath(comChoice_.port()) : comChoice_.adapter();
    site.file = systemPath(wholePath(file));
    return site;
}

void TR4irevMainForm::takeOverImage(const Image& image, const QString& step) {
    ClearDesktop();
    image_ = image;
    const QString before = filePath_;
    setCaption({});
    relabelSlots();
    ClearDesktop();
    markUnmodified();
    noteReplacement(step, before);
}

// A read fills an image of its own; the workspace takes it only when the read succeeded. It
// came from no file, so the caption names none and a save does not offer another's file.
// The journal keeps it as it came, and says how it stands against the earlier entries.
void TR4irevMainForm::readImage(const ExchangeKind& kind, bool chip) {
    if (exchanges_->running()) return;  // one at a time, its questions included
    if (!mayDiscardWork()) return;
    auto received = std::make_shared<Image>(image_);
    auto note = std::make_shared<std::string>();
    exchange(
        kind,
        [received, chip, note, site = exchangeSite(filePath_)](PanelLink& link) {
            const LinkOutcome outcome =
                chip ? link.readFromChip(*received) : link.readFromPanel(*received);
            ExchangeJournal journal(site);
            std::int64_t id = 0;
            const bool kept =
                journal
                    .keep(chip ? JournalOperation::ReadChip : JournalOperation::ReadPanel, outcome,
                          outcome.ok() ? received.get() : nullptr, &id)
                    .ok();
            if (kept && outcome.ok())
                *note = journal.relateRead(*received,
                                           chip ? JournalMemory::Chip : JournalMemory::Panel, id);
            if (!journal.fault().empty()) *note = journal.fault();
            return outcome;
        },
        [this, received, note, activity = kind.activity](const LinkOutcome& outcome) {
            exchangeNote_ = QString::fromStdString(*note);
            if (outcome.ok()) takeOverImage(*received, activity.toLower());
        });
}

// A write sends the workspace as it is when the write begins, the open editor committed.
// The user is asked first, here, before anything goes on the line.
void TR4irevMainForm::writeImage(const ExchangeKind& kind, bool chip) {
    if (exchanges_->running()) return;  // one at a time, its questions included
    ClearDesktop();
    if (!confirmDeviceWrite(chip)) return;
    sendImage(kind, chip, image_, filePath_, backupBeforeWrite_);
}

namespace {

// Keeps the port ours from the copy to the end of the write: no other program gets in.
class HeldLine {
  public:
    explicit HeldLine(LinkPort& port) : port_(port) { port_.holdForExchange(); }
    ~HeldLine() { port_.releaseAfterExchange(); }
    HeldLine(const HeldLine&) = delete;
    HeldLine& operator=(const HeldLine&) = delete;

  private:
    LinkPort& port_;
};

// Why a write did not start for want of the device's copy.
struct CopyFailure {
    bool failed = false;
    std::string reason;
};

}  // namespace

void TR4irevMainForm::sendImage(const ExchangeKind& kind, bool chip, const Image& image,
                                const QString& file, bool copy) {
    auto sent = std::make_shared<const Image>(image);
    auto journalNote = std::make_shared<std::string>();
    auto copyFailure = std::make_shared<CopyFailure>();
    ExchangeKind shown = kind;
    shown.verified = verifyWrites_;
    const ExchangeSite site = exchangeSite(file);
    copy = copy && !site.location.off;  // with no journal there is nowhere to keep it
    auto checked = std::make_shared<bool>(false);
    auto stop = std::make_shared<std::atomic_bool>(false);
    ExchangeController* controller = exchanges_;
    // The copy's progress is told apart from the read-back's in the status bar.
    const auto copying = [this, controller](bool on) {
        controller->post([this, on] { copyingBeforeWrite_ = on; });
    };
    const bool started = exchange(
        shown,
        [sent, chip, verify = verifyWrites_, copy, site, journalNote, copyFailure, checked, stop,
         copying](PanelLink& link) {
            ExchangeJournal journal(site);
            const JournalOperation written =
                chip ? JournalOperation::WriteChip : JournalOperation::WritePanel;
            std::optional<HeldLine> held;
            try {
                held.emplace(link.port());
            } catch (const std::exception& e) {
                LinkOutcome outcome = LinkOutcome::failed(e.what());
                outcome.portFault = true;  // the port could not be taken
                journal.keep(written, outcome, sent.get());
                *journalNote = journal.fault();
                return outcome;
            }
            if (copy) {
                Image device;
                copying(true);
                const LinkOutcome read =
                    chip ? link.readFromChip(device) : link.readFromPanel(device);
                copying(false);
                const JournalStatus stored = journal.keep(
                    chip ? JournalOperation::BackupChip : JournalOperation::BackupPanel, read,
                    read.ok() ? &device : nullptr);
                if (read.status == LinkOutcome::Cancelled) return read;
                if (!read.ok() || !stored) {
                    const std::string what = chip ? "микросхемы" : "прибора";
                    copyFailure->failed = true;
                    copyFailure->reason =
                        !read.ok()
                            ? "Запись не начата: копия " + what + " не прочитана.\n" + read.message
                            : "Запись не начата: копия " + what +
                                  " не сохранена в журнале обмена.\n" + stored.message;
                    return LinkOutcome::failed(copyFailure->reason);
                }
            }
            // The window was closed during the copy, and the user chose to stop.
            if (*stop) return LinkOutcome::cancelled();
            const PanelLink::WriteSteps steps = link.writeAndVerify(*sent, chip, verify);
            journal.keep(written, steps.written, sent.get());
            if (steps.verified)
                journal.keep(chip ? JournalOperation::VerifyChip : JournalOperation::VerifyPanel,
                             *steps.verified, steps.readBack ? &*steps.readBack : nullptr);
            *journalNote = journal.fault();
            *checked = steps.verified && steps.verified->ok();
            return steps.outcome();
        },
        [this, sent, chip, kind, file, journalNote, copyFailure,
         checked](const LinkOutcome& outcome) {
            stopBeforeWrite_.reset();
            copyingBeforeWrite_ = false;
            exchangeKind_.verified = *checked;  // a read-back stopped or failed checked nothing
            exchangeNote_ = QString::fromStdString(*journalNote);
            // The device now holds what was sent.
            if (outcome.ok() && image_ == *sent) markUnmodified();
            if (!copyFailure->failed) return;
            afterExchange_ = [this, sent, chip, kind, file, reason = copyFailure->reason] {
                if (dialogs_->confirm(QString::fromStdString(reason) +
                                      QStringLiteral("\n\nЗаписать без копии?")))
                    sendImage(kind, chip, *sent, file, false);
            };
        });
    if (started) stopBeforeWrite_ = stop;
}

void TR4irevMainForm::ReadFromK4Click() {
    readImage({QStringLiteral("Чтение прибора"), false, QStringLiteral("Прочитано из прибора")},
              false);
}

void TR4irevMainForm::WriteToK4Click() {
    writeImage({QStringLiteral("Запись в прибор"), true, QStringLiteral("Записано в прибор")},
               false);
}

void TR4irevMainForm::mnReadClick() {
    readImage(
        {QStringLiteral("Чтение микросхемы"), false, QStringLiteral("Прочитано из микросхемы")},
        true);
}

void TR4irevMainForm::mnWriteClick() {
    writeImage(
        {QStringLiteral("Запись в микросхему"), true, QStringLiteral("Записано в микросхему")},
        true);
}

void TR4irevMainForm::keyAddClick() {
    ClearDesktop();
    auto reply = std::make_shared<KeyReply>();
    ExchangeController* controller = exchanges_;
    exchange(
        {QStringLiteral("Чтение ключа"), false, QStringLiteral("Ключ прочитан")},
        [reply, controller, editor = gbSKey_](PanelLink& link) {
            *reply = link.readKey(
                [controller, editor] { controller->post([editor] { editor->showWaiting(); }); });
            return reply->result;
        },
        [this, reply](const LinkOutcome& outcome) {
            if (outcome.ok()) {
                ViewKeyParameter(reply->id);
            } else
                ClearDesktop();  // no editor left waiting for a key that did not come
        });
}

void TR4irevMainForm::copyKeysFromKeypad() {
    auto reply = std::make_shared<KeypadReply>();
    ExchangeController* controller = exchanges_;
    exchange(
        {QStringLiteral("Чтение ключей пульта"), false, QStringLiteral("Ключи пульта переписаны")},
        [this, reply, controller](PanelLink& link) {
            // The user acts on the keypad, then confirms; the exchange waits meanwhile.
            *reply = link.copyKeypad([this, controller] {
                return controller->askOnWindowThread([this] {
                    dialogs_->message(QString::fromUtf8(kKeypadPrompt));
                    return true;
                });
            });
            return reply->result;
        },
        [this, reply](const LinkOutcome& outcome) {
            if (!outcome.ok()) return;
            storeKeypadBlock(image_, reply->block);
            noteStep(QStringLiteral("ключи из пульта ввода"));
            refreshModified();
        });
}

}  // namespace r4
