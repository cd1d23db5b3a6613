#include "editors/key_editor.h"

#include "editors/list_selection.h"
#include "image/zones.h"

namespace r4 {

namespace {

const QString kIrvelaCaption = QStringLiteral("Номер для СПИ \"VAVI Ирвела\":");

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

KeyEditor::KeyEditor(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {
    setObjectName("gbSKey");
    setTitle("Ключ");

    auto label = [this](QLabel* l, const char* name, int top) {
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(16, top, 300, 20);
        return l;
    };
    LabelNmb_ = label(new QLabel("Порядковый номер:", this), "LabelNmb", 28);
    LabelKey_ = label(new QLabel("Код:", this), "LabelKey", 54);
    LabelZone_ = new ClickableLabel("Зона\\Раздел", this);
    label(LabelZone_, "LabelZone", 80);
    LabelIrvela_ = new ClickableLabel(kIrvelaCaption, this);
    label(LabelIrvela_, "LabelIrvela", 106);
    connect(LabelZone_, &ClickableLabel::clicked, this, [this] { LabelZoneClick(); });
    connect(LabelIrvela_, &ClickableLabel::clicked, this, [this] { LabelIrvelaClick(); });

    rgFunction_ = new RadioGroup("rgFunction", "Пользователь", {"Хозяин", "Монтер", "ГЗ"}, 1, this);
    rgFunction_->setGeometry(16, 136, 200, 90);

    stWait_ = new QLabel("Введите ключ", this);
    stWait_->setObjectName("stWait");
    QFont large = stWait_->font();
    large.setPointSize(20);
    large.setBold(true);
    stWait_->setFont(large);
    stWait_->setAlignment(Qt::AlignCenter);
    stWait_->setGeometry(16, 120, 752, 60);
    stWait_->hide();

    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        b->setGeometry(left, 240, 104, 26);
        return b;
    };
    ButtonAgain_ = button("ButtonAgain", "Добавить", 16);
    bDelete_ = button("bDelete", "Удалить", 128);
    nextButton_ = button("Button3", "Следующий", 240);
    // Enter goes back to the list, as "Следующий" does.
    nextButton_->setDefault(true);
    connect(ButtonAgain_, &QPushButton::clicked, this, [this] { emit addRequested(); });
    connect(bDelete_, &QPushButton::clicked, this, [this] { bDeleteClick(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { emit listRequested(); });

    gbKeyZone_ = new QGroupBox("Доступные зоны и разделы", this);
    gbKeyZone_->setObjectName("gbKeyZone");
    gbKeyZone_->setGeometry(364, 20, 190, 420);
    groupChoices_ = new QListWidget(gbKeyZone_);
    groupChoices_->setObjectName("ListBox1");
    groupChoices_->setSelectionMode(QAbstractItemView::SingleSelection);
    groupChoices_->setGeometry(8, 22, 174, 390);
    groupChoices_->setAccessibleName(gbKeyZone_->title());
    connect(groupChoices_, &QListWidget::itemClicked, this, [this] { chooseGroup(); });
    gbKeyZone_->hide();

    QStringList numbers;
    for (int n = 1; n <= 15; ++n) numbers << QString::number(n);
    rgIrvelaNmb_ = new RadioGroup("rgIrvelaNmb", kIrvelaCaption, numbers, 3, this);
    rgIrvelaNmb_->setGeometry(566, 20, 210, 130);
    // Choosing the number already shown also closes the chooser.
    for (int i = 0; i < rgIrvelaNmb_->count(); ++i)
        connect(rgIrvelaNmb_->item(i), &QRadioButton::clicked, this,
                [this, i] { rgIrvelaNmbClick(i); });
    rgIrvelaNmb_->hide();

    hide();
}

void KeyEditor::setVisible(bool visible) {
    // The choosers belong to the key shown: they never outlive the editor.
    if (!visible) {
        gbKeyZone_->hide();
        rgIrvelaNmb_->hide();
    }
    EditorPanel::setVisible(visible);
}

void KeyEditor::commit() {
    // While waiting for the reader the selector is hidden and was committed when the key
    // before was left; the image may have been replaced since, so nothing is written then.
    if (currentKey_ < 999 && !rgFunction_->isHidden())
        commitKeyRole(ws_.image(), currentKey_, rgFunction_->itemIndex());
}

void KeyEditor::setCurrentKey(int slot) {
    currentKey_ = slot;
    bDelete_->setEnabled(slot != kNoKey);
    LabelNmb_->setText(slot == kNoKey ? QStringLiteral("нет места")
                                      : QStringLiteral("порядковый номер: %1").arg(slot + 1));
}

void KeyEditor::showWaiting() {
    show();
    setTitle("Ключ");
    for (QWidget* w :
         std::initializer_list<QWidget*>{rgFunction_, LabelNmb_, LabelKey_, LabelZone_,
                                         LabelIrvela_, ButtonAgain_, bDelete_, nextButton_})
        w->hide();
    stWait_->show();
}

void KeyEditor::showGroup(std::uint8_t group) {
    const KeyGroupDisplay display = keyGroupDisplay(group);
    LabelZone_->setText(q(display.label));
    if (display.roleItem >= 0) rgFunction_->setItemIndex(display.roleItem);
}

void KeyEditor::ViewKeyParameter(const KeyId& id) {
    show();
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelKey_, LabelZone_, LabelIrvela_, ButtonAgain_,
                                         bDelete_, nextButton_, rgFunction_, LabelNmb_})
        w->show();
    stWait_->hide();
    // The list or the dialog that chose the key is gone: Enter goes on to the next key.
    nextButton_->setFocus(Qt::OtherFocusReason);

    Image& image = ws_.image();
    const KeyCode code = codeOfId(id);
    LabelKey_->setText("код: " + q(keyCodeHex(code)));
    if (const std::optional<int> slot = findKey(image, code)) {
        setTitle("Ключ уже есть в памяти");
        showGroup(keyGroup(image, *slot));
        LabelIrvela_->setText(QStringLiteral("Номер для СПИ: %1").arg(keyNumber(image, *slot) + 1));
        setCurrentKey(*slot);
        return;
    }
    setTitle("Ключ добавлен");
    const std::optional<int> slot = firstEmptyKeySlot(image);
    if (!slot) {
        LabelZone_->clear();
        LabelIrvela_->clear();
        setCurrentKey(kNoKey);
        return;
    }
    // The new key takes the zone or chosen partition and the role of the key shown before.
    const std::uint8_t group = carriedGroup(LabelZone_->text().toStdString(),
                                            rgFunction_->itemIndex(), keyGroup(image, *slot));
    setKeyGroup(image, *slot, group);
    showGroup(group);
    LabelIrvela_->setText(QStringLiteral("Номер для СПИ :%1").arg(keyNumber(image, *slot) + 1));
    setCurrentKey(*slot);
    setKeyCode(image, *slot, code);
    SetCRC(image, *slot);
}

void KeyEditor::LabelZoneClick() {
    if (rgFunction_->isHidden()) return;
    gbKeyZone_->show();
    groupChoices_->clear();
    if (currentKey_ < kNoKey) {
        const Image& image = ws_.image();
        for (int z : nonEmptyZoneNumbers(image))
            groupChoices_->addItem(QStringLiteral("Зона: %1").arg(z));
        for (int p : nonEmptyPartitionNumbers(image))
            groupChoices_->addItem(QStringLiteral("Раздел: %1").arg(p));
    }
    if (groupChoices_->count() == 0) gbKeyZone_->hide();
}

void KeyEditor::chooseGroup() {
    const QListWidgetItem* chosen = selectedItem(groupChoices_);
    if (!chosen) return;
    const QString item = chosen->text();
    const int n = trailingNumber(item.right(2).toStdString());
    if (currentKey_ < kNoKey) {
        if (item.contains(QStringLiteral("Зона"))) {
            setKeyGroup(ws_.image(), currentKey_, static_cast<std::uint8_t>(n - 1));
            LabelZone_->setText(QStringLiteral("Зона: %1").arg(n));
        }
        if (item.contains(QStringLiteral("Раздел"))) {
            setKeyGroup(ws_.image(), currentKey_, static_cast<std::uint8_t>(n + 63));
            LabelZone_->setText(QStringLiteral("Раздел: %1").arg(n));
        }
    }
    gbKeyZone_->hide();
}

void KeyEditor::LabelIrvelaClick() {
    if (currentKey_ >= kNoKey) return;
    rgIrvelaNmb_->setItemIndex(keyNumber(ws_.image(), currentKey_));
    rgIrvelaNmb_->show();
}

void KeyEditor::rgIrvelaNmbClick(int item) {
    rgIrvelaNmb_->hide();
    if (currentKey_ >= kNoKey) return;
    setKeyNumber(ws_.image(), currentKey_, static_cast<std::uint8_t>(item));
    LabelIrvela_->setText(QStringLiteral("номер для СПИ: %1").arg(item + 1));
}

void KeyEditor::bDeleteClick() {
    if (currentKey_ >= kNoKey) return;
    deleteKey(ws_.image(), currentKey_);
    emit listRequested();
}

}  // namespace r4
