// The window's side of the exchanges with the panel: the "Файл настроек" transfers, the key
// exchanges and the compare with the panel start a job on the exchange controller; the
// window follows its state and takes its results over when it has ended.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <memory>

#include "editors/key_editor.h"
#include "image/keys.h"
#include "mainwindow/main_form.h"

namespace r4 {

namespace {

const QString kStopExchange = QStringLiteral("Идет обмен с прибором. Прервать?");
const QString kWriteNotStopped = QStringLiteral(
    "Идет запись в прибор. Прервать ее нельзя: в приборе осталась бы половина настроек. "
    "Дождитесь окончания записи.");
const QString kEnding = QStringLiteral("Обмен заканчивается, прервать его уже нельзя.");
const QString kCancelTip = QStringLiteral("Прервать обмен с прибором (Esc)");
const QString kClosesAfter = QStringLiteral("Окно закроется, когда закончится обмен с прибором.");
constexpr int kBlocks = 192;

}  // namespace

void TR4irevMainForm::exchange(const ExchangeKind& kind, ExchangeController::Job job,
                               std::function<void(const LinkOutcome&)> ending) {
    const bool started =
        exchanges_->start([this](TComPort& port) { comChoice_.applyTo(port); }, std::move(job),
                          [this, ending = std::move(ending)](const LinkOutcome& o) {
                              guarded([&] {
                                  if (ending) ending(o);
                                  exchangeEnded(o);
                              });
                          });
    if (!started) return;  // one exchange at a time; a second request is dropped
    exchangeKind_ = kind;
    statusText_->setText(kind.activity + QStringLiteral("…"));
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
        statusText_->setText(QStringLiteral("Проверка записи…"));
}

void TR4irevMainForm::exchangeEnded(const LinkOutcome& outcome) {
    statusText_->clear();
    progress_->hide();
    if (!outcome.message.empty()) dialogs_->message(QString::fromStdString(outcome.message));
    if (closeAfterExchange_) {
        closeAfterExchange_ = false;
        // After what the ending still had to show.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TR4irevMainForm::closeEvent(QCloseEvent* event) {
    if (!exchanges_->running()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeAfterExchange_) return;  // asked already; the window closes when it ends
    if (exchanges_->state() != ExchangeController::State::Waiting) {
        // Blocks on the line, or the exchange's last steps: they run to their end.
        closeAfterExchange_ = true;
        statusText_->setText(kClosesAfter);
        return;
    }
    // Asked without waiting here: the exchange goes on meanwhile.
    dialogs_->ask(kStopExchange, [this](bool stop) {
        if (!stop || !exchanges_->running()) return;
        closeAfterExchange_ = true;
        exchanges_->cancel();
        statusText_->setText(kClosesAfter);
    });
}

// A read fills an image of its own; the workspace takes it only when the read succeeded.
void TR4irevMainForm::readImage(const ExchangeKind& kind, bool chip) {
    auto received = std::make_shared<Image>(image_);
    exchange(
        kind,
        [received, chip](PanelLink& link) {
            return chip ? link.readFromChip(*received) : link.readFromPanel(*received);
        },
        [this, received](const LinkOutcome& outcome) {
            if (!outcome.ok()) return;
            ClearDesktop();
            image_ = *received;
            relabelSlots();
            ClearDesktop();
        });
}

// A write sends the workspace as it is when the write begins, the open editor committed.
void TR4irevMainForm::writeImage(const ExchangeKind& kind, bool chip) {
    ClearDesktop();
    auto sent = std::make_shared<const Image>(image_);
    exchange(kind, [sent, chip, verify = verifyWrites_](PanelLink& link) {
        return chip ? link.writeToChip(*sent, verify) : link.writeToPanel(*sent, verify);
    });
}

void TR4irevMainForm::ReadFromK4Click() { readImage({QStringLiteral("Чтение прибора")}, false); }

void TR4irevMainForm::WriteToK4Click() {
    writeImage({QStringLiteral("Запись в прибор"), true}, false);
}

void TR4irevMainForm::mnReadClick() { readImage({QStringLiteral("Чтение микросхемы")}, true); }

void TR4irevMainForm::mnWriteClick() {
    writeImage({QStringLiteral("Запись в микросхему"), true}, true);
}

void TR4irevMainForm::keyAddClick() {
    ClearDesktop();
    auto reply = std::make_shared<KeyReply>();
    ExchangeController* controller = exchanges_;
    exchange(
        {QStringLiteral("Чтение ключа")},
        [reply, controller, editor = gbSKey_](PanelLink& link) {
            *reply = link.readKey(
                [controller, editor] { controller->post([editor] { editor->showWaiting(); }); });
            return reply->result;
        },
        [this, reply](const LinkOutcome& outcome) {
            if (outcome.ok())
                ViewKeyParameter(reply->id);
            else
                ClearDesktop();  // no editor left waiting for a key that did not come
        });
}

void TR4irevMainForm::copyKeysFromKeypad() {
    auto reply = std::make_shared<KeypadReply>();
    ExchangeController* controller = exchanges_;
    exchange(
        {QStringLiteral("Чтение ключей пульта")},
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
            if (outcome.ok()) storeKeypadBlock(image_, reply->block);
        });
}

}  // namespace r4
