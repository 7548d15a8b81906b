// The standard working time of the demo office.
void createDemoCalendar() {}
