#include "editors/key_list.h"

#include <QFontDatabase>
#include <QLabel>

namespace r4 {

namespace {

// Where a list line's fields start, in characters.
constexpr int kCodeColumn = 11;
constexpr int kGroupColumn = 25;
constexpr int kLineLength = 45;

}  // namespace

KeyList::KeyList(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {
    setObjectName("gbKey");
    setTitle("Ключи");

    auto button = [this](const char* name, const char* caption, int left, int width) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setGeometry(left, 22, width, 26);
        return b;
    };
    btnNmb_ = button("btnNmb", "Отсортировать по номеру", 8, 200);
    btnZona_ = button("btnZona", "Отсортировать по зоне", 216, 200);
    btnEmpty_ = button("btnEmpty", "Неиспользованные", 424, 160);
    connect(btnNmb_, &QPushButton::clicked, this, [this] { btnNmbClick(); });
    connect(btnZona_, &QPushButton::clicked, this, [this] { btnZonaClick(); });
    connect(btnEmpty_, &QPushButton::clicked, this, [this] { btnEmptyClick(); });

    // A search over the lines as shown: "7", "12AB", "зона 003".
    auto* findLabel = new QLabel("Найти:", this);
    findLabel->setGeometry(592, 22, 48, 26);
    filter_ = new QLineEdit(this);
    filter_->setObjectName("keyFilter");
    filter_->setGeometry(640, 22, 136, 26);
    filter_->setClearButtonEnabled(true);
    filter_->setToolTip(QStringLiteral("Номер, код ключа или зона"));
    filter_->setAccessibleName(QStringLiteral("Найти ключ"));
    findLabel->setBuddy(filter_);
    connect(filter_, &QLineEdit::textChanged, this, [this] { applyFilter(); });

    // Fixed pitch, so the fields of the lines and the headings over them line up.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    const QFontMetrics metrics(mono);
    const int pitch = metrics.horizontalAdvance(QLatin1Char('0'));

    constexpr int kListTop = 112;
    clbKey_ = new QListWidget(this);
    clbKey_->setObjectName("clbKey");
    clbKey_->setAccessibleName(title());
    clbKey_->setFont(mono);
    clbKey_->setSelectionMode(QAbstractItemView::SingleSelection);
    clbKey_->setUniformItemSizes(true);
    const int textLeft = clbKey_->frameWidth() + 4;
    const int width = textLeft + pitch * kLineLength + 8 +
                      clbKey_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + textLeft;
    clbKey_->setGeometry(8, kListTop, width, 440 - kListTop);
    connect(clbKey_, &QListWidget::itemClicked, this, [this] { clbKeyClick(); });
    connect(clbKey_, &QListWidget::itemActivated, this, [this] { clbKeyClick(); });

    // Column headings, bottom-aligned just over the list.
    const int left = 8 + textLeft;
    auto heading = [this](const char* text, int x, int w, Qt::Alignment align) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(align | Qt::AlignBottom);
        label->setGeometry(x, 54, w, kListTop - 56);
    };
    heading("Порядковый\nномер ключа\nв приборе", left, pitch * kCodeColumn, Qt::AlignLeft);
    heading("Код ключа", left + pitch * kCodeColumn, pitch * 12, Qt::AlignLeft);
    heading("Назначение", left + pitch * kGroupColumn, pitch * 10, Qt::AlignLeft);
    heading("Номер ключа \nдля СПИ ", left + pitch * (kLineLength - 12), pitch * 12 + 4,
            Qt::AlignRight);

    hide();
}

void KeyList::open(const QString& /*module*/) {
    show();
    btnNmbClick();
}

void KeyList::fill(KeyOrder order) {
    btnNmb_->setEnabled(order != KeyOrder::ByNumber);
    btnZona_->setEnabled(order != KeyOrder::ByZone);
    btnEmpty_->setEnabled(order != KeyOrder::Unassigned);
    clbKey_->clear();
    for (int slot : keyListSlots(ws_.image(), order)) AddLine(slot);
    applyFilter();
}

void KeyList::applyFilter() {
    const QStringList words = filter_->text().split(' ', Qt::SkipEmptyParts);
    for (int row = 0; row < clbKey_->count(); ++row) {
        QListWidgetItem* line = clbKey_->item(row);
        bool shown = true;
        for (const QString& word : words)
            shown = shown && line->text().contains(word, Qt::CaseInsensitive);
        line->setHidden(!shown);
    }
}

void KeyList::btnNmbClick() { fill(KeyOrder::ByNumber); }
void KeyList::btnZonaClick() { fill(KeyOrder::ByZone); }
void KeyList::btnEmptyClick() { fill(KeyOrder::Unassigned); }

void KeyList::AddLine(int slot) {
    clbKey_->addItem(QString::fromStdString(keyListLine(ws_.image(), slot)));
}

void KeyList::clbKeyClick() {
    // A double click or an activation after the key opened finds the list gone.
    if (!isShown()) return;
    const QList<QListWidgetItem*> selected = clbKey_->selectedItems();
    if (selected.isEmpty()) return;
    const QString digits = selected.first()->text().mid(kCodeColumn, 12);
    emit keyChosen(idFromHexDigits(digits.toLatin1().toStdString()));
}

}  // namespace r4
