// A table grid of 1024 rows by 12 columns, as the topic editor shows it: filling the core data, showing
// it in the view and painting the visible part, against painting the same view with every cell empty,
// in one run. Filled should cost little more than empty: the grid never builds an object per cell.

#include "core/shell/application_state.h"
#include "gui/tables/column_fit.h"
#include "gui/tables/table_grid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

quillan::Grid_Data Topic_Sized_Grid() {
    std::vector<quillan::Grid_Column> columns(12);
    columns[1].Kind = quillan::Cell_Kind::Check_Box;
    columns[2].Kind = quillan::Cell_Kind::Fixed_List;
    columns[2].Items = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    columns[6].Visible = false;
    columns[7].Visible = false;
    columns[10].Kind = quillan::Cell_Kind::Editable_List;
    columns[10].Items = {QStringLiteral("$VALUE$")};
    return quillan::Grid_Data(1025, std::move(columns));
}

// The texts a load puts in, made once: as if taken from a parsed file.
std::vector<QString> Texts(const quillan::Grid_Data& data) {
    std::vector<QString> texts;
    for (int row = 1; row <= data.Last_Row(); ++row) {
        for (int column = 1; column < data.Column_Count(); ++column) {
            texts.push_back(data.Column(column).Kind == quillan::Cell_Kind::Check_Box
                                ? QStringLiteral("Y")
                                : QStringLiteral("gateway/out/%1/value-%2").arg(row).arg(column));
        }
    }
    return texts;
}

void Fill(quillan::Grid_Data& data, const std::vector<QString>& texts) {
    std::size_t next = 0;
    for (int row = 1; row <= data.Last_Row(); ++row) {
        for (int column = 1; column < data.Column_Count(); ++column) {
            data.Set_Cell(row, column, texts[next++]);
        }
    }
}

void Run(benchmark::State& state, bool filled) {
    quillan::Application_State options;
    quillan::Grid_Data data = Topic_Sized_Grid();
    const std::vector<QString> texts = Texts(data);
    quillan::Table_Grid grid(data, options);
    grid.resize(794, 300);
    for (auto _ : state) {
        data.Clear();
        if (filled) {
            Fill(data, texts);
        }
        grid.Cells_Changed();
        grid.scrollToTop();
        benchmark::DoNotOptimize(grid.grab());
    }
}

void BM_Empty_Grid_Painted(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_Empty_Grid_Painted)->Unit(benchmark::kMillisecond);

void BM_Full_Grid_Loaded_And_Painted(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_Full_Grid_Loaded_And_Painted)->Unit(benchmark::kMillisecond);

// A header double click with the auto-size option: the widest text of all 1024 rows of a column, against
// loading and painting the grid above. It costs about as much as that (a few milliseconds): one text
// measure a row, and one cell measured as painted.
void BM_Full_Grid_Column_Auto_Sized(benchmark::State& state) {
    quillan::Application_State options;
    quillan::Grid_Data data = Topic_Sized_Grid();
    Fill(data, Texts(data));
    quillan::Table_Grid grid(data, options);
    grid.resize(794, 300);
    for (auto _ : state) {
        grid.setColumnWidth(0, 20);
        quillan::Fit_Column_To_Texts(grid, 0);
        benchmark::DoNotOptimize(grid.columnWidth(0));
    }
}
BENCHMARK(BM_Full_Grid_Column_Auto_Sized)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
