#pragma once

// SIGTERM and SIGINT ask the running game to end: the frame loops stop at the end of the frame,
// and the application quits as it always does (the settings are saved). Installed once by main.
void installStopSignalHandlers();
// Whether one of them has arrived; the signal's number, or 0.
int getStopSignal();
