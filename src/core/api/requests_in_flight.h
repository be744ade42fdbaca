#pragma once

// How many requests the program has sent and not yet seen answered (or fail). Tests wait for it
// to reach zero as the point after which the client has done all that it was going to do.
int requestsInFlight();
