// Where the statistics window opens.

#include "stats/statistics_window.h"

namespace zintar {

void StatisticsWindow::ShowOver(Window& statisticsWindow, const Window& mainWindow) {
  statisticsWindow.SetLeft(mainWindow.Left());
  statisticsWindow.SetTop(mainWindow.Top());
  statisticsWindow.ShowModal();
}

}  // namespace zintar
