// Shows a topic of the program's help file by its context number.
#pragma once

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Opens the help at the topic; the viewer itself tells the user when it cannot.
    virtual void showTopic(int context) = 0;
};
