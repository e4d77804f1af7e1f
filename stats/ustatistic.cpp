#include "stats/ustatistic.h"

namespace zintar {

void StatisticsReport::ShowGameStatistics() {
  window_.SetLeft(form1_.Left());
  window_.SetTop(form1_.Top());
  window_.ShowModal();
}

}  // namespace zintar
