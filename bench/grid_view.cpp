// Grid view: the package grid next to a QTableView over a QStandardItemModel, offscreen, in windows of the same
// size and font, both with the package list's eleven columns (texts, a check box, an icon from a 16 x 16 list,
// a date, the progress drawn as a bar; the hidden columns hidden on both sides) and the same 10,000 generated
// packages.
//
// Timed by turns, grid then table view, at least seven pairs each; the minimum and the median of each side are
// printed with their ratios. Each run ends when the window has painted:
//  - fill: clear the view and fill all rows, as a rebuild of the package list does;
//  - sort: a click on a column's header through each toolkit's own mouse input (two text columns in turn, so
//    that every click sorts afresh);
//  - repaint: the whole visible area;
//  - scroll: one page down, and one line down, with the repaint each takes;
// and one that paints nothing: a cell changed in each of 10,000 rows below the view (a check of many packages
// reports each one's progress), ending once the queued messages are handled.
// This is the one program outside the platform layer that includes Qt headers: the comparison needs them.
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/support/Measure.h"
#include "bench/support/Table.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/qt/SyntheticInput.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 11;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kRowHeight = 20;
constexpr int kDescriptionWidth = 300;
constexpr int kRuns = 7;
const char* const kFont = "Liberation Sans";
constexpr int kFontPixels = 11;

// ---- The generated packages ---------------------------------------------------------------------------------

struct Package {
    bool enabled;
    int icon;
    std::string fileKey, label, installed, remote, status;
    int year, month, day;  // year 0: no release date
    int progress;
};

std::vector<Package> MakePackages() {
    static const char* const words[] = {"Text",    "Editor", "Media",  "Player", "Archive", "Tool",   "Image",
                                        "Viewer",  "Office", "Suite",  "Backup", "Manager", "Mail",   "Client",
                                        "Browser", "Font",   "Studio", "Sync",   "Notes",   "Capture"};
    static const char* const states[] = {"Up to date", "Update available", "Checking...", "Downloading",
                                         "Failed",     "Installed",        "Not checked"};
    std::mt19937 random(2026);
    std::vector<Package> packages(kRows);
    for (int i = 0; i < kRows; ++i) {
        Package& p = packages[static_cast<std::size_t>(i)];
        p.enabled = random() % 7 != 0;
        p.icon = static_cast<int>(random() % 4);
        p.label =
            std::string(words[random() % 20]) + " " + words[random() % 20] + " " + std::to_string(random() % 1000);
        p.fileKey = "package-" + std::to_string(i) + ".trovu";
        const auto version = [&] {
            return std::to_string(random() % 20) + "." + std::to_string(random() % 10) + "." +
                   std::to_string(random() % 100);
        };
        p.installed = version();
        p.remote = random() % 10 == 0 ? "n/a" : version();
        if (random() % 8 == 0) {
            p.year = 0;
        } else {
            p.year = 2010 + static_cast<int>(random() % 16);
            p.month = 1 + static_cast<int>(random() % 12);
            p.day = 1 + static_cast<int>(random() % 28);
        }
        p.progress = static_cast<int>(random() % 101);
        p.status = states[random() % 7];
    }
    return packages;
}

// Four 16 x 16 icons, the same pixels on both sides.
QImage IconImage(int index) {
    static const QRgb colours[] = {0xFF2060C0, 0xFFC04020, 0xFF20A040, 0xFFA0A020};
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(QColor::fromRgba(colours[index]));
    p.setPen(Qt::black);
    p.drawRoundedRect(1, 1, 13, 13, 3, 3);
    return image;
}

void Pump() { Application->ProcessMessages(); }

// Runs the loop until `painted` moved past `before` (at most a few seconds), then once more so the picture
// reaches the screen.
void PaintAfter(const std::function<int()>& painted, int before, const std::string& what) {
    Stopwatch limit;
    while (painted() == before && limit.Seconds() < 5) Pump();
    if (painted() == before) {
        std::fprintf(stderr, "bench_grid_view: %s did not paint\n", what.c_str());
        std::exit(1);
    }
    Pump();
}

double TimeOnce(const std::function<int()>& painted, const std::function<void()>& action, const std::string& what) {
    Stopwatch watch;
    const int before = painted();
    action();
    PaintAfter(painted, before, what);
    return watch.Seconds();
}

// ---- The grid side --------------------------------------------------------------------------------------------

class GridSide {
public:
    GridSide() {
        form_ = new TForm(nullptr);
        form_->SetBorderStyle(bsNone);
        form_->SetBounds(0, 0, kWidth, kHeight);
        images_ = new TImageList(form_);
        for (int i = 0; i < 4; ++i) {
            TBitmap bitmap;
            bitmap.SetPixelFormat(pf32bit);
            bitmap.SetSize(16, 16);
            const QImage image = IconImage(i);
            for (int y = 0; y < 16; ++y) {
                auto* row = static_cast<Byte*>(bitmap.ScanLine(y));
                for (int x = 0; x < 16; ++x) {
                    const QRgb c = image.pixel(x, y);
                    row[x * 4 + 0] = static_cast<Byte>(qBlue(c));
                    row[x * 4 + 1] = static_cast<Byte>(qGreen(c));
                    row[x * 4 + 2] = static_cast<Byte>(qRed(c));
                    row[x * 4 + 3] = static_cast<Byte>(qAlpha(c));
                }
            }
            images_->Add(&bitmap, nullptr);
        }

        grid_ = new TGsGrid(form_);
        grid_->SetParent(form_);
        grid_->SetAlign(alClient);
        grid_->Font()->SetName(kFont);
        grid_->Font()->SetHeight(-kFontPixels);
        grid_->SetColor(clWindow);
        grid_->SetOptions({goHeader, goSelectFullRow});
        grid_->SetSelectionColor(clSkyBlue);
        grid_->SetSortedStyle(soDarker);
        grid_->SetRowSize(kRowHeight);
        grid_->SetHeaderSize(kRowHeight);
        grid_->OnPostDraw = [this](TObject*) { ++paints_; };
        AddColumns();
        form_->Show();
        Pump();
    }
    ~GridSide() { delete form_; }

    int Paints() const { return paints_; }
    TGsGrid* Grid() const { return grid_; }

    void Fill(const std::vector<Package>& packages) {
        grid_->BeginUpdate();
        grid_->ClearRows();
        for (int i = 0; i < kRows; ++i) {
            const Package& p = packages[static_cast<std::size_t>(i)];
            const int row = grid_->AddRow(1);
            grid_->Cell(0, row)->SetAsInteger(i);
            grid_->Cell(1, row)->SetAsBoolean(p.enabled);
            grid_->Cell(2, row)->SetAsInteger(p.icon);
            grid_->Cell(3, row)->SetAsString(p.fileKey);
            grid_->Cell(4, row)->SetAsString(p.label);
            grid_->Cell(5, row)->SetAsString(p.installed);
            grid_->Cell(6, row)->SetAsString(p.remote);
            if (p.year == 0) {
                grid_->Cell(7, row)->SetAsString("");
            } else {
                grid_->Cell(7, row)->SetAsDateTime(
                    EncodeDate(static_cast<Word>(p.year), static_cast<Word>(p.month), static_cast<Word>(p.day)));
            }
            grid_->Cell(8, row)->SetAsInteger(p.progress);
            grid_->Cell(9, row)->SetAsString(p.status);
        }
        grid_->EndUpdate();
    }

    // The centre of column `Index`'s header, in the grid's client coordinates.
    POINT HeaderPoint(int Index) const {
        TGsCustomColumn* column = (*grid_->Columns())[Index];
        return POINT{column->Left() + column->Width() / 2 - grid_->HorzPos(), grid_->HeaderSize() / 2};
    }
    void ClickHeader(int Index) { platform_detail::platform_qt::input::Click(grid_->Handle(), HeaderPoint(Index)); }
    void Invalidate() { InvalidateRect(grid_->Handle(), nullptr, FALSE); }
    void PageDown() { SendMessageA(grid_->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0); }
    void LineDown() { SendMessageA(grid_->Handle(), WM_VSCROLL, SB_LINEDOWN, 0); }
    void SetStatus(int Row, const std::string& Text) { grid_->Cell(9, Row)->SetAsString(Text); }
    void ToTop() {
        grid_->VertScrollBar()->First();
        Pump();
    }
    int ColumnWidth(int Index) const { return (*grid_->Columns())[Index]->Width(); }
    bool ColumnShown(int Index) const { return (*grid_->Columns())[Index]->Visible(); }

private:
    template <class T>
    T* Add(const char* Caption, int Width, TColumnOptions Options, TSortType Sort, bool Shown) {
        auto* column = static_cast<T*>(grid_->Columns()->Add(TGsColumnClass::Of<T>(), Caption));
        column->SetWidth(Width);
        column->SetOptions(Options);
        column->SetSortType(Sort);
        column->SetVisible(Shown);
        return column;
    }

    void AddColumns() {
        const TColumnOptions text{coCanClick, coCanSort, coFixedSize, coPublicUsing, coShowTextFitHint};
        Add<TGsTextColumn>("Index", 40, {coCanClick, coCanSort, coPublicUsing, coShowTextFitHint}, stAlphabetic, false);
        auto* check = Add<TGsCheckBoxColumn>(
            "", 20, {coCanClick, coCanInput, coCanSort, coEditing, coEditorAutoSelect, coFixedSize, coPublicUsing},
            stBoolean, true);
        check->SetAlignment(taCenter);
        check->SetDefaultValue("0");
        auto* image = Add<TGsImageColumn>("", 20, {coCanClick, coCanSort, coFixedSize, coPublicUsing}, stNumeric, true);
        image->SetImages(images_);
        image->SetDefaultValue("0");
        Add<TGsTextColumn>("Local Update File", 120, {coCanClick, coCanSort, coPublicUsing}, stAlphabetic, false);
        // The program's description column takes the room the others leave; here both sides give it the same
        // fixed width, so the two views show the same cells.
        Add<TGsTextColumn>("Description", kDescriptionWidth, {coCanClick, coCanSort, coPublicUsing, coShowTextFitHint},
                           stAlphabetic, true);
        Add<TGsTextColumn>("Installed Version", 120, text, stAlphabetic, true)->SetAlignment(taCenter);
        Add<TGsTextColumn>("Version on the Web", 120, text, stAlphabetic, true)->SetAlignment(taCenter);
        auto* date = Add<TGsDateColumn>("Version Date", 80, text, stDate, true);
        date->SetAlignment(taCenter);
        date->SetHideWhenEmpty(true);
        auto* progress = Add<TGsProgressColumn>("Progress", 98, {coCanClick, coCanSort, coFixedSize, coPublicUsing},
                                                stNumeric, true);
        progress->SetAlignment(taCenter);
        progress->SetProgressStyle(TProgressStyle::psBoxes);
        progress->SetHighValueColor(clGreen);
        progress->SetLowValueColor(clBlack);
        Add<TGsTextColumn>("Status", 120, text, stAlphabetic, true)->SetAlignment(taCenter);
        Add<TGsTreeColumn>("", 20, {}, stAlphabetic, false);
    }

    TForm* form_ = nullptr;
    TImageList* images_ = nullptr;
    TGsGrid* grid_ = nullptr;
    int paints_ = 0;
};

// ---- The Qt side ------------------------------------------------------------------------------------------------

// The progress column's cells: a frame with green boxes as wide as the percentage.
class ProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        const int percent = index.data(Qt::DisplayRole).toInt();
        const QRect frame = option.rect.adjusted(2, 3, -3, -4);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawRect(frame);
        const QColor colour(0, 0x80, 0);
        const int filled = (frame.width() - 2) * percent / 100;
        for (int x = 0; x + 4 <= filled; x += 6)
            painter->fillRect(frame.left() + 2 + x, frame.top() + 2, 4, frame.height() - 3, colour);
    }
};

class CountingView : public QTableView {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        QTableView::paintEvent(e);
        ++paints;
    }
};

class QtSide {
public:
    explicit QtSide(const GridSide& grid) {
        window_.setWindowFlags(Qt::FramelessWindowHint);
        window_.setGeometry(0, 0, kWidth, kHeight);
        QFont font(kFont);
        font.setPixelSize(kFontPixels);
        window_.setFont(font);
        view_ = new CountingView;
        view_->setParent(&window_);
        view_->setGeometry(0, 0, kWidth, kHeight);
        view_->setModel(&model_);
        view_->setItemDelegateForColumn(8, &progress_);
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        // Sorted by no column until the first click, like the grid.
        view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        view_->setSortingEnabled(true);
        view_->verticalHeader()->hide();
        view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view_->verticalHeader()->setDefaultSectionSize(kRowHeight);
        view_->horizontalHeader()->setFixedHeight(kRowHeight);
        view_->setIconSize(QSize(16, 16));
        for (int i = 0; i < 4; ++i) icons_.push_back(QPixmap::fromImage(IconImage(i)));
        model_.setHorizontalHeaderLabels({"Index", "", "", "Local Update File", "Description", "Installed Version",
                                          "Version on the Web", "Version Date", "Progress", "Status", ""});
        for (int c = 0; c < kColumns; ++c) {
            view_->setColumnWidth(c, grid.ColumnWidth(c));
            view_->setColumnHidden(c, !grid.ColumnShown(c));
        }
        window_.show();
        Pump();
    }

    int Paints() const { return view_->paints; }
    int Rows() const { return model_.rowCount(); }
    int SortedColumn() const { return view_->horizontalHeader()->sortIndicatorSection(); }

    void Fill(const std::vector<Package>& packages) {
        model_.removeRows(0, model_.rowCount());
        for (int i = 0; i < kRows; ++i) {
            const Package& p = packages[static_cast<std::size_t>(i)];
            QList<QStandardItem*> items;
            items.reserve(kColumns);
            auto* index = new QStandardItem;
            index->setData(i, Qt::DisplayRole);
            items << index;
            auto* check = new QStandardItem;
            check->setCheckable(true);
            check->setCheckState(p.enabled ? Qt::Checked : Qt::Unchecked);
            items << check;
            auto* icon = new QStandardItem;
            icon->setData(icons_[static_cast<std::size_t>(p.icon)], Qt::DecorationRole);
            items << icon;
            items << new QStandardItem(QString::fromStdString(p.fileKey));
            items << new QStandardItem(QString::fromStdString(p.label));
            auto centred = [](const std::string& text) {
                auto* item = new QStandardItem(QString::fromStdString(text));
                item->setTextAlignment(Qt::AlignCenter);
                return item;
            };
            items << centred(p.installed) << centred(p.remote);
            auto* date = new QStandardItem;
            if (p.year != 0) date->setData(QDate(p.year, p.month, p.day), Qt::DisplayRole);
            date->setTextAlignment(Qt::AlignCenter);
            items << date;
            auto* progress = new QStandardItem;
            progress->setData(p.progress, Qt::DisplayRole);
            items << progress;
            items << centred(p.status);
            items << new QStandardItem;
            model_.appendRow(items);
        }
    }

    void ClickHeader(int Index) {
        QHeaderView* header = view_->horizontalHeader();
        const int x = header->sectionViewportPosition(Index) + header->sectionSize(Index) / 2;
        const QPointF local(x, header->height() / 2);
        const QPointF global = header->viewport()->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &release);
    }
    void Invalidate() { view_->viewport()->update(); }
    void PageDown() { view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }
    void LineDown() { view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }
    void SetStatus(int Row, const std::string& Text) { model_.item(Row, 9)->setText(QString::fromStdString(Text)); }
    void ToTop() {
        view_->verticalScrollBar()->setValue(0);
        Pump();
    }

private:
    QWidget window_;
    CountingView* view_ = nullptr;
    QStandardItemModel model_{0, kColumns};
    ProgressDelegate progress_;
    std::vector<QPixmap> icons_;
};

struct Figures {
    std::vector<double> grid, qt;
};

// Runs `grid` and `qt` by turns, kRuns times each.
template <class GridAction, class QtAction>
Figures Measure(const char* what, GridSide& g, QtSide& q, GridAction grid, QtAction qt, int runs = kRuns) {
    Figures f;
    for (int run = 0; run < runs; ++run) {
        f.grid.push_back(
            TimeOnce([&] { return g.Paints(); }, [&] { grid(run); }, std::string("the grid after ") + what));
        f.qt.push_back(
            TimeOnce([&] { return q.Paints(); }, [&] { qt(run); }, std::string("the table view after ") + what));
    }
    return f;
}

// The same for changes that paint nothing: each run ends once the messages they queued are handled.
template <class GridAction, class QtAction>
Figures MeasureUnpainted(GridAction grid, QtAction qt, int runs = kRuns) {
    const auto once = [](const std::function<void()>& action) {
        Stopwatch watch;
        action();
        Pump();
        return watch.Seconds();
    };
    Figures f;
    for (int run = 0; run < runs; ++run) {
        f.grid.push_back(once([&] { grid(run); }));
        f.qt.push_back(once([&] { qt(run); }));
    }
    return f;
}

std::string FormatMs(double seconds) { return FormatNumber(seconds * 1000, 3) + " ms"; }

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    const std::vector<Package> packages = MakePackages();
    GridSide grid;
    QtSide qt(grid);

    const Figures fill = Measure(
        "fill", grid, qt, [&](int) { grid.Fill(packages); }, [&](int) { qt.Fill(packages); });
    if (grid.Grid()->GetRowCount() != kRows || qt.Rows() != kRows) {
        std::fprintf(stderr, "bench_grid_view: a fill left %d and %d rows, not %d\n", grid.Grid()->GetRowCount(),
                     qt.Rows(), kRows);
        return 1;
    }
    // Two text columns in turn: each click sorts by a column the rows are not sorted by.
    const int sortColumns[] = {4, 9};
    const Figures sort = Measure(
        "sort", grid, qt, [&](int run) { grid.ClickHeader(sortColumns[run % 2]); },
        [&](int run) { qt.ClickHeader(sortColumns[run % 2]); }, 2 * kRuns);
    // The last click sorted both by the same column.
    const int last = sortColumns[(2 * kRuns - 1) % 2];
    if (grid.Grid()->SortedColumn() != (*grid.Grid()->Columns())[last] || qt.SortedColumn() != last) {
        std::fprintf(stderr, "bench_grid_view: a header click did not sort\n");
        return 1;
    }
    const Figures repaint = Measure(
        "repaint", grid, qt, [&](int) { grid.Invalidate(); }, [&](int) { qt.Invalidate(); }, 5 * kRuns);
    grid.ToTop();
    qt.ToTop();
    const Figures scroll = Measure(
        "scroll", grid, qt, [&](int) { grid.PageDown(); }, [&](int) { qt.PageDown(); }, 5 * kRuns);
    grid.ToTop();
    qt.ToTop();
    const Figures line = Measure(
        "line scroll", grid, qt, [&](int) { grid.LineDown(); }, [&](int) { qt.LineDown(); }, 10 * kRuns);
    // With the view at the top, rows from 100 on are far below it; each run changes 10,000 cells there.
    grid.ToTop();
    qt.ToTop();
    constexpr int kUpdates = 10000;
    constexpr int kFirstBelow = 100;
    const auto updates = [&](auto& side, int run) {
        const std::string text = run % 2 == 0 ? "Downloading" : "Up to date";
        for (int k = 0; k < kUpdates; ++k) side.SetStatus(kFirstBelow + k % (kRows - kFirstBelow), text);
    };
    const Figures below = MeasureUnpainted([&](int run) { updates(grid, run); }, [&](int run) { updates(qt, run); });

    ReportTable table("Grid view: " + std::to_string(kRows) + " rows x " + std::to_string(kColumns) + " columns in " +
                      std::to_string(kWidth) + " x " + std::to_string(kHeight) + ", min / median of interleaved runs");
    const struct {
        const char* what;
        const Figures& f;
    } rows[] = {{"fill", fill},
                {"sort by a header click", sort},
                {"repaint the visible area", repaint},
                {"scroll a page and repaint", scroll},
                {"scroll a line and repaint", line},
                {"change a cell in 10,000 rows below the view", below}};
    for (const auto& row : rows) {
        const std::string runs = " (" + std::to_string(row.f.grid.size()) + " runs)";
        table.Row(std::string(row.what) + ", grid" + runs,
                  FormatMs(Minimum(row.f.grid)) + " / " + FormatMs(Median(row.f.grid)));
        table.Row(std::string(row.what) + ", QTableView" + runs,
                  FormatMs(Minimum(row.f.qt)) + " / " + FormatMs(Median(row.f.qt)));
    }
    for (const auto& row : rows) {
        const std::string what = std::string(row.what) + ": grid / QTableView";
        table.Ratio(what + ", min", Minimum(row.f.grid), Minimum(row.f.qt));
        table.Ratio(what + ", median (goal <= 1.0)", Median(row.f.grid), Median(row.f.qt));
    }
    table.Print();
    return 0;
}
