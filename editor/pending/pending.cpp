// Stand-ins for functions that are declared and not defined yet; real definitions win.
