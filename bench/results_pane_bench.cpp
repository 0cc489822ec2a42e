// Draw time of the results pane on pages of very long lines; bench/long_line.sh runs it.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion/results_list.h"
#include "ui/results_model.h"
#include "ui/results_pane.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20;
  constexpr int kLines = 30;  // two pages
  brisolt::ResultsList results;
  // With the default of 20, each line is "AB,D," followed by 20 << 20 = 20,971,520 'X' bytes.
  const std::string line = "AB,D," + std::string(megabytes << 20, 'X');
  for (int i = 0; i < kLines; ++i) results.Append(line);
  brisolt::ResultsModel model(results);
  brisolt::ResultsPane pane;
  pane.setModel(&model);
  pane.resize(377, 209);  // the designed size of the pane
  pane.show();
  // Lets the pending show and layout events run, so that the first timed draw is not also the
  // pane's first appearance.
  QApplication::processEvents();

  double worst = 0;
  double total = 0;
  constexpr int kDraws = 20;
  for (int i = 0; i < kDraws; ++i) {
    QScrollBar* bar = pane.verticalScrollBar();
    // Alternates between the bottom and the top, so each draw shows a different page from the one
    // before.
    bar->setValue(i % 2 == 0 ? bar->maximum() : 0);
    QElapsedTimer timer;
    timer.start();
    // repaint() paints at once rather than queueing an update, so the timer spans the draw itself
    // and any events it leaves behind.
    pane.viewport()->repaint();
    QApplication::processEvents();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    total += ms;
    if (ms > worst) worst = ms;
  }
  std::printf(
      "results pane, a page of %zu MB lines drawn: %.2f ms on average, %.2f ms at worst"
      " (target: under 50 ms)\n",
      megabytes, total / kDraws, worst);
  return 0;
}
